#include "platform/files/JournalFile.h"

#include <utility>

// What every platform's journal shares; opening, locking and the contents are
// each platform's.
namespace kolvane {

JournalFile::~JournalFile()
{
    close();
}

JournalFile::JournalFile(JournalFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1))
{
}

JournalFile& JournalFile::operator=(JournalFile&& other) noexcept
{
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

} // namespace kolvane
