#pragma once

#include "platform/files/PlatformFile.h"

namespace kolvane {

// Owns one open file of the system and closes it when it goes out of scope.
class FileHandle {
public:
    FileHandle() = default;
    // Takes file over; the system's "failed" value (-1, INVALID_HANDLE_VALUE) makes
    // an empty handle.
    explicit FileHandle(PlatformFile file);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : file_(other.release()) {}
    // Closes the file held before, unchecked; close() first where that matters.
    FileHandle& operator=(FileHandle&& other) noexcept;

    bool valid() const { return file_ != kNoFile; }
    PlatformFile get() const { return file_; }
    // Gives the file up without closing it.
    PlatformFile release()
    {
        const PlatformFile file = file_;
        file_ = kNoFile;
        return file;
    }
    // Closes now; false (errno or GetLastError set) when the system reports a failure.
    bool close();

private:
    // The system's close (platform source); false with the system's error set.
    static bool closeFile(PlatformFile file);

    PlatformFile file_ = kNoFile;
};

} // namespace kolvane
