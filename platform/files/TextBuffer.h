#pragma once

#include <cstddef>
#include <string_view>

namespace kolvane {

// The text of one input file. Unlike a std::string it is never filled before
// use: the system's read writes its bytes first, and its memory starts on a
// page boundary, which the kernel copies into fastest. Capacity survives
// clear(), so one buffer serves a whole pack; reserved pages that are never
// written cost no memory.
class TextBuffer {
public:
    TextBuffer() = default;
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {data_, size_}; }

    // Room for at least bytes in all, the text kept. False, with nothing
    // changed, when the memory cannot be had.
    bool reserve(std::size_t bytes);
    // The text is not expected to need more than bytes in all. Where memory is
    // charged as soon as it is committed, whether touched or not (Windows), that
    // much address space is set aside now and reserve() within it commits only
    // what it is asked for, never moving the text; elsewhere this is reserve().
    bool reserveRange(std::size_t bytes);
    // The text is now data()[0, size): size <= capacity(), and every byte past
    // the old size has been written by the caller.
    void setSize(std::size_t size) { size_ = size; }
    void clear() { size_ = 0; }
    // Empty, with the memory given back.
    void release();

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t range_ = 0; // address space set aside from data_ (Windows); capacity_ of it is usable
};

} // namespace kolvane
