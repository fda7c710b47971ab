#include "platform/files/TextBuffer.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// Committed memory is charged against RAM and the page file whether it is
// touched or not (https://learn.microsoft.com/windows/win32/memory/reserving-and-committing-memory):
// the buffer sets its range aside and commits only as far as a reserve asks.
namespace kolvane {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kGranule = 64 * 1024; // what a reservation is rounded to

std::size_t roundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

} // namespace

bool TextBuffer::reserve(std::size_t bytes)
{
    if (bytes <= capacity_)
        return true;
    if (bytes > SIZE_MAX - kGranule)
        return false;
    if (bytes > range_ && !reserveRange(bytes))
        return false;
    const std::size_t end = std::min(roundUp(bytes, kPage), range_);
    if (VirtualAlloc(data_ + capacity_, end - capacity_, MEM_COMMIT, PAGE_READWRITE) == nullptr)
        return false;
    capacity_ = end;
    return true;
}

bool TextBuffer::reserveRange(std::size_t bytes)
{
    if (bytes <= range_)
        return true;
    if (bytes > SIZE_MAX - kGranule)
        return false;
    const std::size_t range = roundUp(bytes, kGranule);
    auto* memory = static_cast<char*>(VirtualAlloc(nullptr, range, MEM_RESERVE, PAGE_NOACCESS));
    if (memory == nullptr)
        return false;
    // Only the text kept is committed in the new range; page-aligned and zero on
    // first touch, as the system hands memory out.
    const std::size_t kept = roundUp(size_, kPage);
    if (kept > 0 && VirtualAlloc(memory, kept, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
        VirtualFree(memory, 0, MEM_RELEASE);
        return false;
    }
    if (size_ > 0)
        std::memcpy(memory, data_, size_);
    const std::size_t size = size_;
    release();
    data_ = memory;
    size_ = size;
    capacity_ = kept;
    range_ = range;
    return true;
}

void TextBuffer::release()
{
    if (data_ != nullptr)
        VirtualFree(data_, 0, MEM_RELEASE);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    range_ = 0;
}

} // namespace kolvane
