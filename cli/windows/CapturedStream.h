#pragma once

#include <cstdio>
#include <string>

namespace kolvane {

// A stream that keeps what is written to it, so that it can be handed on whole
// afterwards (see ConsoleText). Backed by a temporary file that the system
// deletes when it is closed, so that a large listing needs no memory.
class CapturedStream {
public:
    CapturedStream();
    ~CapturedStream();
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    // nullptr when no temporary file could be made.
    std::FILE* stream() const { return stream_; }
    // Everything written so far; false when it could not be read back.
    bool contents(std::string& text);

private:
    std::FILE* stream_ = nullptr;
};

} // namespace kolvane
