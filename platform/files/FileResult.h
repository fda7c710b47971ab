#pragma once

#include <string>
#include <utility>

namespace kolvane {

// Outcome of one file operation: ok, or the system's reason (strerror text) why not.
struct FileResult {
    // Reason given for a file that is there but is neither a regular file nor a folder.
    static constexpr const char* kNotRegularFile = "Not a regular file";

    bool ok = true;
    std::string reason;

    static FileResult success() { return {}; }
    static FileResult failure(int errorNumber);
    static FileResult failure(std::string reason) { return {false, std::move(reason)}; }
};

} // namespace kolvane
