#pragma once

namespace kolvane {

// Owns one Win32 file handle and closes it when it goes out of scope. The handle
// is kept as void* so that this header needs no <windows.h>. Besides the output,
// it serves the files kept beside it: a lock that dies with the process, and
// writes made durable.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(void* handle);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept;
    // Closes the handle held before, unchecked; close() first where that matters.
    FileHandle& operator=(FileHandle&& other) noexcept;

    bool valid() const;
    void* get() const { return handle_; }
    // Closes now; false (GetLastError set) when the system reports a failure.
    bool close();
    // Takes an exclusive lock on the whole file without waiting: false (GetLastError
    // ERROR_LOCK_VIOLATION) when another handle holds one. The system releases it
    // when the handle is closed, also when the process dies.
    bool lockExclusiveNow();
    // Writes the file's data and metadata through to the disk.
    bool flush();

private:
    void* handle_ = nullptr;
};

} // namespace kolvane
