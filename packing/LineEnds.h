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
// Feed the text to scan() as it is read, then normalise() rewrites it in place,
// growing it once, with no second copy.
class LineEnds {
public:
    // Takes the next run of the text's bytes; runs may be of any size.
    void scan(const char* data, std::size_t size);
    // Rewrites text, which must hold exactly the bytes scanned, by the line rule.
    // False when memory for the growth runs out; text is then as it was.
    bool normalise(std::string& text) const;

    // Scans and rewrites text in one go.
    static bool normaliseText(std::string& text);

private:
    std::size_t loneCrs_ = 0;  // CRs not followed by LF, the last one excluded
    bool endsWithCr_ = false; // the last byte scanned is a CR (its successor not seen yet)
};

} // namespace kolvane
