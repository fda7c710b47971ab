#pragma once

#include "packing/LineEndsKernel.h"
#include "platform/files/TextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kolvane {

// The line rule of the pack. A line is the bytes up to the next CR; that CR and one
// LF directly after it end the line, and every line is written followed by CR LF.
// So a lone CR becomes CR LF, CR LF stays, a lone LF is an ordinary byte, and text
// that does not end in CR or CR LF gets CR LF at its end; empty text stays empty.
// No other byte is looked at or changed.
//
// Applied chunk by chunk as the text is read, each chunk rewritten in place at the
// tail of the text while it is still in cache: the part from its first lone CR on
// is copied to a stage and comes back with its LFs in one forward pass. Text with
// CR LF line ends only is scanned, never written.
class LineEnds {
public:
    // How lone CRs are looked for. Every scan gives the same bytes; the widest one
    // this build and this CPU can run is chosen when none is named (naming one is
    // for tests and measurements).
    using Scan = LineEndsKernel::Scan;

    LineEnds();
    // Uses scan when available(scan), else the chosen one.
    explicit LineEnds(Scan scan);

    static bool available(Scan scan) { return LineEndsKernel::available(scan); }
    // The scan a LineEnds made without one uses.
    static Scan chosen() { return LineEndsKernel::chosen(); }

    // The growth contract, stated here alone: the capacity a text needs from where
    // a run of run bytes starts, so that the run can be rewritten and the text then
    // ended in place. Twice the run (every byte of it may gain an LF) and the two
    // bytes finish() may add; SIZE_MAX when that is more than a size can hold.
    static constexpr std::size_t roomFor(std::size_t run)
    {
        return run > (SIZE_MAX - kEndRoom) / 2 ? SIZE_MAX : 2 * run + kEndRoom;
    }

    // Rewrites text[chunkStart, text.size()), the text's next chunk, in place; the
    // chunks of one text come here in order, each appended just before, the first
    // at 0. text must have capacity for chunkStart + roomFor(the chunk's size). A CR
    // at the chunk's last byte waits for the next chunk, or finish(), to tell
    // whether it is lone. False when memory for the stage runs out; the text is
    // then unusable.
    bool normaliseChunk(TextBuffer& text, std::size_t chunkStart);

    // Ends the text: settles a CR left waiting and adds the last line's CR LF when
    // it has none, within the room roomFor(0) beyond its size. Ready for a new
    // text afterwards.
    void finish(TextBuffer& text);

private:
    static constexpr std::size_t kEndRoom = 2;
    // The stage holds the part of a chunk that moves; it is kept from chunk to chunk.
    static constexpr std::size_t kStageMinimum = 256 * 1024;

    bool reserveStage(std::size_t bytes);

    const LineEndsKernel* kernel_;
    bool pendingCr_ = false; // the text so far ends with a CR whose successor is unseen
    std::unique_ptr<char[]> stage_;
    std::size_t stageSize_ = 0;
};

} // namespace kolvane
