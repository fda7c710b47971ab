#include "platform/files/WholeRead.h"

#include <algorithm>
#include <cstdint>

namespace kolvane {

FileResult WholeRead::run(const ReadFunction& read, std::size_t sizeHint, int noMemory, TextBuffer& text,
                          const InputFile::ChunkHook& hook, const InputFile::StopCheck& stop)
{
    text.clear();
    // The room the hook needs from where a run starts; the run itself without one.
    const auto roomFor = [&hook](std::size_t run) { return hook && hook.roomFor ? hook.roomFor(run) : run; };
    // Room for the whole file as one run, the probe included: one range, unless the
    // file grows while it is read, of which each run takes what it needs.
    if (sizeHint > SIZE_MAX - kProbe || !text.reserveRange(roomFor(sizeHint + kProbe)))
        return FileResult::failure(noMemory);
    std::size_t readSoFar = 0;
    std::size_t pastEnd = kProbe; // grows once the file turns out longer than it was
    for (;;) {
        // The last run up to the size the file had is asked with the probe, so that
        // a file that has not changed ends without one more read that finds nothing.
        std::size_t ask = pastEnd;
        if (readSoFar < sizeHint) {
            const std::size_t left = sizeHint - readSoFar;
            ask = left > kChunk ? kChunk : left + kProbe;
        }
        const std::size_t start = text.size();
        const std::size_t room = roomFor(ask);
        if (room > SIZE_MAX - start || !text.reserve(start + room)) {
            text.clear();
            return FileResult::failure(noMemory);
        }
        // Straight into the buffer: nothing is filled first.
        const Step step = read(text.data() + start, ask);
        if (step.error != 0) {
            text.clear();
            return FileResult::failure(step.error);
        }
        if (step.got == 0)
            break;
        text.setSize(start + step.got);
        if (hook && !hook.rewrite(text, start)) {
            text.clear();
            return FileResult::failure(noMemory);
        }
        // After every read, so that a file that keeps growing cannot hold a stop off.
        if (stop && stop()) {
            text.clear();
            return FileResult::failure(FileError::Stopped);
        }
        readSoFar += step.got;
        // A read of a regular file stops short only at its end: one that ends exactly
        // where the file ended when opened has read it whole. Anything else, a file
        // grown or shrunk meanwhile, is read on until a read finds nothing.
        if (step.got < ask && readSoFar == sizeHint)
            break;
        if (readSoFar >= sizeHint)
            pastEnd = readSoFar > sizeHint ? kChunk : kProbe;
    }
    return FileResult::success();
}

} // namespace kolvane
