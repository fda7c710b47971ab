#pragma once

#include <cstddef>
#include <string>

namespace kolvane {

// The line rule of the pack. A line is the bytes up to the next CR; that CR and one
// LF directly after it end the line, and every line is written followed by CR LF.
// So a lone CR becomes CR LF, CR LF stays, a lone LF is an ordinary byte, and text
// that does not end in CR or CR LF gets CR LF at its end; empty text stays empty.
// No other byte is looked at or changed.
//
// Applied chunk by chunk as the text is read, each chunk rewritten in place at the
// tail of the text while it is still in cache: growing a chunk moves only its own
// bytes. Text with CR LF line ends only is scanned, never written.
class LineEnds {
public:
    // Rewrites text[chunkStart, text.size()), the text's next chunk, in place; the
    // chunks of one text come here in order, each appended just before, the first at
    // 0. Grows the chunk to at most twice its size: with that much spare capacity
    // the text is not reallocated. A CR at the chunk's last byte waits
    // for the next chunk, or finish(), to tell whether it is lone.
    // False when memory for the growth runs out; the text is then unusable.
    bool normaliseChunk(std::string& text, std::size_t chunkStart);
    // Ends the text: settles a CR left waiting and adds the last line's CR LF when it
    // has none. Grows the text by at most two bytes. Ready for a new text afterwards.
    bool finish(std::string& text);

    // Rewrites text whole in one go.
    static bool normaliseText(std::string& text);

private:
    bool pendingCr_ = false; // the text so far ends with a CR whose successor is unseen
};

} // namespace kolvane
