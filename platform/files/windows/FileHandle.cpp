#include "platform/files/windows/FileHandle.h"

#include <windows.h>

namespace kolvane {

FileHandle::FileHandle(void* handle)
    : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle)
{
}

FileHandle::~FileHandle()
{
    if (handle_ != nullptr)
        CloseHandle(handle_);
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : handle_(other.handle_)
{
    other.handle_ = nullptr;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (handle_ != nullptr)
            CloseHandle(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

bool FileHandle::valid() const
{
    return handle_ != nullptr;
}

bool FileHandle::lockExclusiveNow()
{
    OVERLAPPED whole {};
    return LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)
        != 0;
}

bool FileHandle::flush()
{
    return FlushFileBuffers(handle_) != 0;
}

bool FileHandle::close()
{
    void* const handle = handle_;
    handle_ = nullptr;
    return handle == nullptr || CloseHandle(handle) != 0;
}

} // namespace kolvane
