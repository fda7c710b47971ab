#include "platform/files/TextBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kolvane {

namespace {

std::size_t roundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// Small pages only, also where the system hands out transparent huge pages
// unasked: a fresh huge page is zeroed, and often compacted for, inside the
// read that first touches it. Measured on packs of one file of 64 MiB to
// 4 GiB (bench/README.md), huge pages took from half to 2.8 times the time of
// small ones, at every size, by what the machine had done before; small pages
// never strayed from 4 KiB-only beyond the noise. Only advice, and Linux's
// alone: where the system has no such setting there is nothing to ask.
void adviseSmallPages([[maybe_unused]] void* start, [[maybe_unused]] std::size_t length)
{
#ifdef MADV_NOHUGEPAGE
    ::madvise(start, length, MADV_NOHUGEPAGE);
#endif
}

} // namespace

bool TextBuffer::reserve(std::size_t bytes)
{
    if (bytes <= capacity_)
        return true;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (bytes > SIZE_MAX - page)
        return false;
    const std::size_t length = roundUp(bytes, page);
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
    adviseSmallPages(memory, length);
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
