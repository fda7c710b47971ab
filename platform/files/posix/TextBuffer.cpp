#include "platform/files/TextBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kolvane {

namespace {

// From this size on the buffer asks for huge pages: a single large file then
// faults its buffer in 2 MiB at a time instead of 4 KiB.
constexpr std::size_t kHugeFrom = std::size_t{64} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t roundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

void adviseHuge(void* start, std::size_t length)
{
    // Only advice: where huge pages are off the buffer works with small ones.
    if (length >= kHugeFrom)
        ::madvise(start, length, MADV_HUGEPAGE);
}

} // namespace

bool TextBuffer::reserve(std::size_t bytes)
{
    if (bytes <= capacity_)
        return true;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (bytes > SIZE_MAX - kHugePage)
        return false;
    const std::size_t length = roundUp(bytes, bytes >= kHugeFrom ? kHugePage : page);
    void* memory = MAP_FAILED;
    if (data_ != nullptr && size_ > 0) {
        // Moved by the kernel's page tables, not copied.
        memory = ::mremap(data_, capacity_, length, MREMAP_MAYMOVE);
        if (memory == MAP_FAILED)
            return false;
    } else {
        // Nothing to keep: the old block goes first, so the two never add up.
        release();
        memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED)
            return false;
    }
    adviseHuge(memory, length);
    data_ = static_cast<char*>(memory);
    capacity_ = length;
    return true;
}

// Pages reserved and never touched cost nothing here: the range is the buffer.
bool TextBuffer::reserveRange(std::size_t bytes)
{
    return reserve(bytes);
}

void TextBuffer::release()
{
    if (data_ != nullptr)
        ::munmap(data_, capacity_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

} // namespace kolvane
