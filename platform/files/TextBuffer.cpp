#include "platform/files/TextBuffer.h"

#include <utility>

// What every platform's buffer shares; the memory itself is each platform's
// (reserve and release).
namespace kolvane {

TextBuffer::~TextBuffer()
{
    release();
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), range_(std::exchange(other.range_, 0))
{
}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        range_ = std::exchange(other.range_, 0);
    }
    return *this;
}

} // namespace kolvane
