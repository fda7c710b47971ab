/*
 * Closes the owned file on destruction, reassignment or request; only close() reports a failure.
 */
#include "platform/files/FileHandle.h"

namespace kolvane {

FileHandle::~FileHandle()
{
    if (valid())
        closeFile(file_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (valid())
            closeFile(file_);
        file_ = other.release();
    }
    return *this;
}

bool FileHandle::close()
{
    // Emptied first, so the destructor never retries a failed close.
    const PlatformFile file = release();
    return file == kNoFile || closeFile(file);
}

} // namespace kolvane
