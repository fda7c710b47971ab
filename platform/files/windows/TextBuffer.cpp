#include "platform/files/TextBuffer.h"

#include <windows.h>

#include <cstring>

namespace kolvane {

bool TextBuffer::reserve(std::size_t bytes)
{
    if (bytes <= capacity_)
        return true;
    // Page-aligned and zero on first touch, as the system hands memory out.
    void* memory = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr)
        return false;
    if (size_ > 0)
        std::memcpy(memory, data_, size_);
    const std::size_t size = size_;
    release();
    data_ = static_cast<char*>(memory);
    size_ = size;
    capacity_ = bytes;
    return true;
}

void TextBuffer::release()
{
    if (data_ != nullptr)
        VirtualFree(data_, 0, MEM_RELEASE);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

} // namespace kolvane
