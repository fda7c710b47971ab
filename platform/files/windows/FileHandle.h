#pragma once

namespace kolvane {

// Owns one Win32 file handle and closes it when it goes out of scope. The handle
// is kept as void* so that this header needs no <windows.h>.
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

private:
    void* handle_ = nullptr;
};

} // namespace kolvane
