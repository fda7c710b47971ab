#pragma once

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace kolvane::test {

using kolvane::TempFolder;

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

// Every entry under root (links not followed) with its kind and, for files, its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root);

struct RunResult {
    int exitStatus = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

struct RunOptions {
    std::filesystem::path workingFolder;          // empty: the test's own
    std::optional<rlim_t> fileSizeLimit;          // RLIMIT_FSIZE, SIGXFSZ left at its default
    bool errorToTerminal = false;                 // standard error on a pseudo-terminal
};

// Runs the built kolvane-pack with arguments and collects its streams.
RunResult runPack(const std::vector<std::string>& arguments, const RunOptions& options = {});

} // namespace kolvane::test
