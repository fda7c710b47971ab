#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/InputFile.h"
#include "platform/files/TextBuffer.h"

#include <cstddef>
#include <functional>

namespace kolvane {

// The read loop of InputFile, the same on every platform: reads one open file to
// its end into text, in runs small enough to be rewritten by the hook while in
// cache, checking for a stop after every run.
class WholeRead {
public:
    // One read of the system into [into, into + ask): the bytes it gave (0 at the
    // end), or the system's error code. Interrupted reads are retried inside.
    struct Step {
        std::size_t got = 0;
        int error = 0;
    };
    using ReadFunction = std::function<Step(char* into, std::size_t ask)>;

    // Bytes asked of each read.
    static constexpr std::size_t kChunk = 256 * 1024;
    // Bytes asked beyond the size the file had when opened: a read that stops
    // short of them, exactly at that size, has found the end.
    static constexpr std::size_t kProbe = 512;

    // sizeHint is the file's size when opened; noMemory the system's code for
    // memory that cannot be had. Leaves text empty on failure.
    static FileResult run(const ReadFunction& read, std::size_t sizeHint, int noMemory, TextBuffer& text,
                          const InputFile::ChunkHook& hook, const InputFile::StopCheck& stop);
};

} // namespace kolvane
