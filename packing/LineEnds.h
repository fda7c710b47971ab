#pragma once

#include "packing/LineEndsKernel.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace kolvane {

// The line rule of the pack. A line is the bytes up to the next CR; that CR and one
// LF directly after it end the line, and every line is written followed by CR LF.
// So a lone CR becomes CR LF, CR LF stays, a lone LF is an ordinary byte, and text
// that does not end in CR or CR LF gets CR LF at its end; empty text stays empty.
// No other byte is looked at or changed.
//
// Applied to one text chunk by chunk as it is read, each chunk while it is still in
// cache. A chunk without a lone CR comes back as it stands, in place; one with a
// lone CR is written once, with its LFs, into the converter's own buffer, which is
// kept from chunk to chunk. A CR that ends a chunk is judged by the next one.
class LineEnds {
public:
    // How lone CRs are looked for. Every scan gives the same bytes; the widest one
    // this build and this CPU can run is chosen when none is named (naming one is
    // for tests and measurements).
    using Scan = LineEndsKernel::Scan;

    // The room a chunk needs around it in the caller's buffer: kBefore writable
    // bytes in front of it, and kAfter readable and writable bytes past it.
    static constexpr std::size_t kBefore = 1;
    static constexpr std::size_t kAfter = LineEndsKernel::kSlack;

    LineEnds();
    // Uses scan when available(scan), else the chosen one.
    explicit LineEnds(Scan scan);

    static bool available(Scan scan) { return LineEndsKernel::available(scan); }
    // The scan a LineEnds made without one uses.
    static Scan chosen() { return LineEndsKernel::chosen(); }

    // Converts the text's next chunk, chunk[0, size), the chunks of one text coming
    // here in order; last says it is the text's last one (size 0 then ends a text
    // whose chunks are all given). chunk has the room kBefore and kAfter around it,
    // which this may write. out is the chunk's converted bytes, with the text's end
    // added when last: in the caller's buffer or in this one's, valid until the
    // next call. Ready for a new text after a last chunk. False when memory for
    // the converted bytes runs out; the text is then unusable.
    bool convert(char* chunk, std::size_t size, bool last, std::string_view& out);

private:
    // The stage holds a chunk that gains LFs; kept from chunk to chunk.
    static constexpr std::size_t kStageMinimum = 256 * 1024;
    static constexpr std::size_t kEndRoom = 2;

    bool reserveStage(std::size_t bytes);
    // Notes how out ends, and adds the text's end to it when last.
    void settle(std::string_view& out, bool last);

    const LineEndsKernel* kernel_;
    bool pendingCr_ = false; // the text so far ends with a CR whose successor is unseen
    bool endsLine_ = true;   // the text so far is empty or ends with CR LF
    char lastByte_ = 0;      // the text's last byte so far (0 when empty)
    std::unique_ptr<char[]> stage_;
    std::size_t stageSize_ = 0;
};

} // namespace kolvane
