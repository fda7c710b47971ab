#pragma once

namespace kolvane {

// By default a write past the process's file-size limit (ulimit -f) kills the
// process with SIGXFSZ, in the middle of a file and before any output can be put
// back. Ignored, the write fails with EFBIG instead, which the pack reports and undoes.
class FileSizeSignal {
public:
    // Call once at start-up, before any pack. False (errno set) if it could not be done.
    static bool ignore();
};

} // namespace kolvane
