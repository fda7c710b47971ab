#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kolvane {

// What a file's bytes are, as far as the bytes tell.
enum class TextEncoding { Empty, Ascii, Utf8, Cp932, EucJp, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Binary };

// One file's bytes, classified.
struct TextClass {
    TextEncoding encoding = TextEncoding::Empty;
    bool bom = false;       // the encoding was read from a byte order mark
    bool tie = false;       // CP932 and EUC-JP both fit the bytes equally well: said CP932
    std::uint64_t bytes = 0;
    std::uint64_t invalid = 0; // bytes the encoding does not allow (no encoding fits them all)
    // Line ends in the encoding's own units (bytes, or 16-bit units for UTF-16):
    // CR LF pairs, lone LFs, lone CRs.
    std::uint64_t crlf = 0;
    std::uint64_t lf = 0;
    std::uint64_t cr = 0;
    bool lastLineEnds = false; // the last unit is a CR or an LF (false for an empty file)

    // UTF-16 or UTF-32: text that the pack's byte rule for line ends would corrupt.
    bool wide() const
    {
        return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be ||
               encoding == TextEncoding::Utf32Le || encoding == TextEncoding::Utf32Be;
    }
};

// Classifies one file's bytes, fed in order in chunks of any size (a byte at a
// time gives what one chunk gives), holding nothing of them but a few bytes of
// state. In order, the first that holds decides:
//   1. no bytes: empty;
//   2. a byte order mark: UTF-8, UTF-32LE/BE (FF FE 00 00, 00 00 FE FF), UTF-16LE/BE;
//   3. NUL bytes: UTF-32 or UTF-16 when every unit in that order is a text
//      character and the NULs and line ends fall as in such text (the NULs are
//      high bytes of ASCII and line-end units, or the units read as Japanese
//      throughout), the order with more Latin and Japanese units winning;
//      otherwise binary;
//   4. UTF-16 without NULs (Japanese with no ASCII): every unit a text unit, 19
//      in 20 of the first kWidePrefix bytes' units kana, kanji or full-width, and,
//      where no byte is above 0x7F, control bytes among them; else where the bytes
//      are no UTF-8, control bytes, a tenth of the units kana, or no 8-bit reading
//      fitting every byte;
//   5. no byte above 0x7F: ASCII; then strict UTF-8;
//   6. CP932 or EUC-JP by their byte ranges; where both fit, the one whose reading
//      scores higher (kana and first-level kanji 2, punctuation and second-level
//      kanji 1, half-width katakana 1 for CP932), and CP932 on a tie (tie set);
//   7. none fits every byte: UTF-8 where at most one in a hundred bytes above 0x7F
//      does not fit, else the one of CP932, UTF-8, EUC-JP that fits most, with the
//      bytes it does not fit counted in invalid.
// Deterministic: the same bytes always give the same class.
class TextClassifier {
public:
    // Bytes of a file's start that wideTextOf() looks at.
    static constexpr std::size_t kWidePrefix = 4096;

    void feed(std::string_view chunk);
    // The class of everything fed so far, as a whole file.
    TextClass finish() const;

    // UTF-16 or UTF-32 as a file's first bytes show it (its first kWidePrefix
    // bytes, or all of a shorter file): the encoding, or nothing for every other
    // kind of file. UTF-8 is never called wide; CP932 and EUC-JP hold no NUL, and
    // are called wide only where their bytes read as UTF-16 kana and kanji (5a).
    static std::optional<TextEncoding> wideTextOf(std::string_view firstBytes);
    // wideTextOf's answer from the whole classifier over the sample, without the
    // quick look that wideTextOf takes first: the answer that look is held to.
    static std::optional<TextEncoding> wideTextOfSample(std::string_view firstBytes);
    // "UTF-16" or "UTF-32" for a wide encoding, as people name it.
    static std::string_view wideFamily(TextEncoding encoding)
    {
        return encoding == TextEncoding::Utf32Le || encoding == TextEncoding::Utf32Be ? "UTF-32" : "UTF-16";
    }

private:
    // One byte order's view of the bytes as 16-bit units.
    struct Units16 {
        bool valid = true;
        bool pendingHigh = false; // a high surrogate waits for its low one
        bool pendingCr = false;
        std::uint16_t last = 0;
        // Of the units in the first kWidePrefix bytes: how many, how many are
        // ASCII, kana, CJK or full-width, and how many kana.
        bool sampled = false;
        std::uint64_t sampleUnits = 0, samplePlausible = 0, sampleKana = 0;
        std::uint64_t crlf = 0, lf = 0, cr = 0;
        void unit(std::uint16_t u);
    };
    // The same as 32-bit units, given up at the first unit that is no character.
    struct Units32 {
        bool valid = true;
        std::uint32_t partial = 0;
        bool pendingCr = false;
        std::uint32_t last = 0;
        std::uint64_t crlf = 0, lf = 0, cr = 0;
        void unit(std::uint32_t u);
    };

    void slow(unsigned char b);
    void utf8(unsigned char b);
    void cp932(unsigned char b);
    void eucJp(unsigned char b);
    bool ground() const;
    // Gives up what can no longer decide: the wide readings past the sample
    // without a NUL, and the 8-bit readings with errors while another has none.
    void prune();
    std::uint64_t errors() const { return utf8Errors_ + cp932Errors_ + eucErrors_; }
    // The end of the run of TAB and printable ASCII bytes from p.
    static const unsigned char* plainRun(const unsigned char* p, const unsigned char* end);
    // Reads 8-bit text from p on, counting its line ends and bytes above 0x7F, up
    // to what only slow() can take; returns where it stopped.
    const unsigned char* narrowText(const unsigned char* p, const unsigned char* end);
    TextClass finishAs(bool cut) const;
    // Whether a sample is surely no UTF-16 or UTF-32 by the rules above, told at
    // the speed of a scan: no NUL and no UTF-16 byte order mark, and either no
    // byte above 0x7F and no control byte (what rule 4 wants of ASCII bytes), or
    // UTF-8 throughout (cut: the sample may end inside a character), or too few
    // units in either byte order that can read as Japanese. False says nothing.
    static bool plainlyNarrow(std::string_view sample, bool cut);
    // Whether some byte order's units can be 19 in 20 Japanese in a sample
    // without NULs (a bound: true says nothing).
    static bool mayRead16(std::string_view sample, bool cut);

    std::uint64_t offset_ = 0;
    unsigned char head_[4] = {};
    unsigned char previous_ = 0; // the byte before offset_
    std::uint64_t nuls_ = 0;
    std::uint64_t controls_ = 0; // bytes below 0x20 but TAB, LF, FF and CR
    std::uint64_t high_ = 0; // bytes above 0x7F

    // Line ends as bytes.
    bool pendingCr_ = false;
    std::uint64_t crlf_ = 0, lf_ = 0, cr_ = 0;

    // UTF-8: continuation bytes still due and the range the next one must be in.
    int utf8Need_ = 0;
    unsigned char utf8Low_ = 0x80, utf8High_ = 0xBF;
    std::uint64_t utf8Errors_ = 0;
    // Readings still followed (see prune()).
    bool utf8Live_ = true, cp932Live_ = true, eucLive_ = true;
    std::uint64_t errorsAtPrune_ = 0;

    unsigned char cp932Lead_ = 0;
    std::uint64_t cp932Errors_ = 0;
    std::uint64_t cp932Score_ = 0;

    // EUC-JP: 0 between characters, 1 after a lead of a two-byte character, 2 after
    // 0x8E (half-width kana), 3 after 0x8F (three bytes).
    int eucState_ = 0;
    unsigned char eucLead_ = 0;
    std::uint64_t eucErrors_ = 0;
    std::uint64_t eucScore_ = 0;

    Units16 le16_, be16_;
    Units32 le32_, be32_;

    // Every state above is between characters and line ends, so that a run of
    // plain ASCII bytes from an even offset can be skipped over without looking
    // (beyond the first kWidePrefix bytes, whose 16-bit units are all counted).
    // Not at the start: the UTF-32 readings want the first units.
    bool ground_ = false;
};

} // namespace kolvane
