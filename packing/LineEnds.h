#pragma once

#include <cstddef>
#include <memory>
#include <string>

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
    enum class Scan { Scalar, Sse2, Avx2 };

    LineEnds();
    // Uses scan when available(scan), else the chosen one.
    explicit LineEnds(Scan scan);

    static bool available(Scan scan);
    // The scan a LineEnds made without one uses.
    static Scan chosen();

    // Rewrites text[chunkStart, text.size()), the text's next chunk, in place; the
    // chunks of one text come here in order, each appended just before, the first at
    // 0. Grows the chunk to at most twice its size: with that much spare capacity
    // the text is not reallocated. A CR at the chunk's last byte waits
    // for the next chunk, or finish(), to tell whether it is lone.
    // False when memory for the growth runs out; the text is then unusable.
    bool normaliseChunk(std::string& text, std::size_t chunkStart);
    // The same on memory the caller owns: rewrites chunk[0, size) in place and sets
    // size to its new size, at most twice the old; chunk must have room for twice
    // the old size, and bytes past the new size may have been written.
    // False when memory for the stage runs out; the text is then unusable.
    bool normaliseChunk(char* chunk, std::size_t& size);

    // Ends the text: settles a CR left waiting and adds the last line's CR LF when it
    // has none. Grows the text by at most two bytes. Ready for a new text afterwards.
    bool finish(std::string& text);
    // The same on text[0, size) with room for size + 2 bytes; returns the new size.
    std::size_t finish(char* text, std::size_t size);

    // Rewrites text whole in one go.
    static bool normaliseText(std::string& text);

private:
    // The stage holds the part of a chunk that moves; it is kept from chunk to chunk.
    static constexpr std::size_t kStageMinimum = 256 * 1024;

    bool reserveStage(std::size_t bytes);
    // Rewrites chunk[0, size) with stores below limit, which the growth must leave
    // room for; grown is the new size.
    bool rewrite(char* chunk, std::size_t size, const char* limit, std::size_t& grown);

    Scan scan_;
    bool pendingCr_ = false; // the text so far ends with a CR whose successor is unseen
    std::unique_ptr<char[]> stage_;
    std::size_t stageSize_ = 0;
};

} // namespace kolvane
