#include "platform/files/posix/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace kolvane {

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

bool FileDescriptor::close()
{
    const int fd = fd_;
    fd_ = -1;
    // On Linux the descriptor is released even when close reports EINTR.
    return fd < 0 || ::close(fd) == 0 || errno == EINTR;
}

} // namespace kolvane
