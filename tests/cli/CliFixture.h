#pragma once

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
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
    std::optional<rlim_t> openFileLimit;          // RLIMIT_NOFILE
    bool errorToTerminal = false;                 // standard error on a pseudo-terminal
    bool outputToTerminal = false;                // standard output on a pseudo-terminal
    std::string outputPath;                       // standard output to this file instead ("/dev/full")
    bool outputPipeClosed = false;                // standard output a pipe nobody reads any more
    // Set (or, for nullopt, unset) in the program's environment, over the
    // defaults every run gets: LANG=ja_JP.UTF-8, TERM=xterm, no LC_ALL or LC_MESSAGES.
    std::map<std::string, std::optional<std::string>> environment;
};

// A kolvane-pack started and not yet waited for.
struct RunningPack {
    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    bool outTerminal = false;
    bool errTerminal = false;
};

// Runs the built kolvane-pack with arguments and collects its streams.
RunResult runPack(const std::vector<std::string>& arguments, const RunOptions& options = {});
RunningPack startPack(const std::vector<std::string>& arguments, const RunOptions& options = {});
RunResult waitPack(RunningPack& pack);

// Holds every open of one file, or every read of it, by any process until the
// test lets it go: a pack stopped at a known point, with a real file. Needs the
// privilege to watch files (fanotify); available() tells whether it was there.
class FileGate {
public:
    enum class Hold { Open, Read };
    FileGate(const std::filesystem::path& file, Hold hold);
    ~FileGate();
    FileGate(const FileGate&) = delete;
    FileGate& operator=(const FileGate&) = delete;

    bool available() const { return fd_ >= 0; }
    // Waits for the next held open or read of the file by process pid; false
    // when pid ends first (it is then reaped into status).
    bool waitHeld(pid_t pid, int& status);
    // Lets the held open or read go on.
    void release();
    // Lets everything go on and watches no more (the test may then read the file itself).
    void close();

private:
    int fd_ = -1;
    int held_ = -1;
};

} // namespace kolvane::test
