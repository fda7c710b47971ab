#include "packing/TextClassifier.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace kolvane {

namespace {

// Bytes that change no state when every reading is between characters: TAB and
// printable ASCII. Everything else (line ends, NUL, controls, bytes above 0x7F)
// is looked at one by one.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    plain['\t'] = true;
    for (int b = 0x20; b < 0x7F; ++b)
        plain[static_cast<std::size_t>(b)] = true;
    return plain;
}();

// A unit that text holds: no NUL, no control but TAB, LF, FF and CR, no C1
// control, no noncharacter U+FFFE/U+FFFF. Surrogates are checked by the caller.
bool textUnit(std::uint32_t u)
{
    if (u < 0x20)
        return u == 0x09 || u == 0x0A || u == 0x0C || u == 0x0D;
    if (u >= 0x7F && u <= 0x9F)
        return false;
    return u != 0xFFFE && u != 0xFFFF;
}

// Units that Japanese office text is made of: ASCII, CJK punctuation and kana,
// CJK ideographs, full-width and half-width forms.
bool japaneseUnit(std::uint32_t u)
{
    return (u >= 0x09 && u < 0x7F) || (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
           (u >= 0xFF00 && u <= 0xFFEF);
}

// How many bytes of the start are a byte order mark, and of what.
struct Bom {
    TextEncoding encoding = TextEncoding::Empty;
    std::size_t length = 0;
};

Bom bomOf(const unsigned char* head, std::uint64_t size)
{
    const auto starts = [&](std::initializer_list<unsigned char> bytes) {
        if (size < bytes.size())
            return false;
        std::size_t i = 0;
        for (unsigned char b : bytes) {
            if (head[i++] != b)
                return false;
        }
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF}))
        return {TextEncoding::Utf8, 3};
    if (starts({0xFF, 0xFE, 0x00, 0x00}))
        return {TextEncoding::Utf32Le, 4};
    if (starts({0x00, 0x00, 0xFE, 0xFF}))
        return {TextEncoding::Utf32Be, 4};
    if (starts({0xFF, 0xFE}))
        return {TextEncoding::Utf16Le, 2};
    if (starts({0xFE, 0xFF}))
        return {TextEncoding::Utf16Be, 2};
    return {};
}

} // namespace

void TextClassifier::Units16::unit(std::uint16_t u)
{
    if (!valid)
        return;
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    const bool low = u >= 0xDC00 && u <= 0xDFFF;
    // A high surrogate is followed by a low one, and a low one follows a high one.
    if (pendingHigh != low || (!high && !low && !textUnit(u))) {
        valid = false;
        pendingHigh = false;
        pendingCr = false;
        return;
    }
    pendingHigh = high;
    if (sampled) {
        ++sampleUnits;
        if (japaneseUnit(u) || low)
            ++samplePlausible;
        if ((u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA))
            ++sampleKana;
    }
    if (pendingCr) {
        pendingCr = false;
        if (u == 0x0A) {
            ++crlf;
            last = u;
            return;
        }
        ++cr;
    }
    if (u == 0x0D)
        pendingCr = true;
    else if (u == 0x0A)
        ++lf;
    last = u;
}

void TextClassifier::Units32::unit(std::uint32_t u)
{
    if (!valid)
        return;
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) || !textUnit(u)) {
        valid = false;
        pendingCr = false;
        return;
    }
    if (pendingCr) {
        pendingCr = false;
        if (u == 0x0A) {
            ++crlf;
            last = u;
            return;
        }
        ++cr;
    }
    if (u == 0x0D)
        pendingCr = true;
    else if (u == 0x0A)
        ++lf;
    last = u;
}

void TextClassifier::utf8(unsigned char b)
{
    if (utf8Need_ > 0) {
        if (b >= utf8Low_ && b <= utf8High_) {
            --utf8Need_;
            utf8Low_ = 0x80;
            utf8High_ = 0xBF;
            return;
        }
        // The character is cut short: b starts afresh.
        ++utf8Errors_;
        utf8Need_ = 0;
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
    }
    if (b < 0x80)
        return;
    // The ranges that exclude overlong forms, surrogates and code points above U+10FFFF.
    if (b >= 0xC2 && b <= 0xDF) {
        utf8Need_ = 1;
    } else if (b == 0xE0) {
        utf8Need_ = 2;
        utf8Low_ = 0xA0;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
        utf8Need_ = 2;
    } else if (b == 0xED) {
        utf8Need_ = 2;
        utf8High_ = 0x9F;
    } else if (b == 0xF0) {
        utf8Need_ = 3;
        utf8Low_ = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
        utf8Need_ = 3;
    } else if (b == 0xF4) {
        utf8Need_ = 3;
        utf8High_ = 0x8F;
    } else {
        ++utf8Errors_;
    }
}

void TextClassifier::cp932(unsigned char b)
{
    if (cp932Lead_ != 0) {
        const unsigned char lead = cp932Lead_;
        cp932Lead_ = 0;
        if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) {
            // Full-width punctuation 1, kana 2, first-level kanji 2, second-level 1.
            if (lead == 0x81)
                ++cp932Score_;
            else if (lead == 0x82 || lead == 0x83)
                cp932Score_ += 2;
            else if ((lead >= 0x89 && lead <= 0x97) || (lead == 0x88 && b >= 0x9F) || (lead == 0x98 && b <= 0x72))
                cp932Score_ += 2;
            else if ((lead >= 0x98 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA))
                ++cp932Score_;
            return;
        }
        ++cp932Errors_;
    }
    if (b < 0x80)
        return;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
        cp932Lead_ = b;
    else if (b >= 0xB1 && b <= 0xDF)
        ++cp932Score_; // half-width katakana letters and sound marks
    else if (b < 0xA1 || b > 0xDF)
        ++cp932Errors_; // 0x80, 0xA0, 0xFD to 0xFF
}

void TextClassifier::eucJp(unsigned char b)
{
    if (eucState_ != 0) {
        const int state = eucState_;
        eucState_ = 0;
        if (state == 2 && b >= 0xA1 && b <= 0xDF) {
            ++eucScore_; // half-width katakana, as CP932 scores it
            return;
        }
        if (state != 2 && b >= 0xA1 && b <= 0xFE) {
            if (state == 3) {
                eucState_ = 1;
                eucLead_ = 0; // the third plane: no score
                return;
            }
            // Punctuation 1, kana 2, first-level kanji 2, second-level 1: as for CP932.
            if (eucLead_ == 0xA1)
                ++eucScore_;
            else if (eucLead_ == 0xA4 || eucLead_ == 0xA5 || (eucLead_ >= 0xB0 && eucLead_ <= 0xCF))
                eucScore_ += 2;
            else if (eucLead_ >= 0xD0 && eucLead_ <= 0xF4)
                ++eucScore_;
            return;
        }
        ++eucErrors_;
    }
    if (b < 0x80)
        return;
    if (b >= 0xA1 && b <= 0xFE) {
        eucState_ = 1;
        eucLead_ = b;
    } else if (b == 0x8E) {
        eucState_ = 2;
    } else if (b == 0x8F) {
        eucState_ = 3;
    } else {
        ++eucErrors_;
    }
}

void TextClassifier::slow(unsigned char b)
{
    if (offset_ < 4)
        head_[offset_] = b;
    if (b == 0)
        ++nuls_;
    else if (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r')
        ++controls_;
    if (b >= 0x80 || utf8Need_ != 0 || cp932Lead_ != 0 || eucState_ != 0) {
        if (b >= 0x80)
            ++high_;
        if (utf8Live_)
            utf8(b);
        if (cp932Live_)
            cp932(b);
        if (eucLive_)
            eucJp(b);
    }

    bool endsCrLf = false;
    if (pendingCr_) {
        pendingCr_ = false;
        endsCrLf = b == '\n';
        ++(endsCrLf ? crlf_ : cr_);
    }
    if (b == '\r')
        pendingCr_ = true;
    else if (b == '\n' && !endsCrLf)
        ++lf_;

    if ((offset_ & 1) == 1 && (le16_.valid || be16_.valid)) {
        le16_.sampled = be16_.sampled = offset_ < kWidePrefix;
        le16_.unit(static_cast<std::uint16_t>(previous_ | (b << 8)));
        be16_.unit(static_cast<std::uint16_t>((previous_ << 8) | b));
    }
    if (le32_.valid || be32_.valid) {
        const unsigned shift = static_cast<unsigned>(offset_ & 3) * 8;
        if (shift == 0) {
            le32_.partial = 0;
            be32_.partial = 0;
        }
        le32_.partial |= static_cast<std::uint32_t>(b) << shift;
        be32_.partial = (be32_.partial << 8) | b;
        if (shift == 24) {
            le32_.unit(le32_.partial);
            be32_.unit(be32_.partial);
        }
    }
    previous_ = b;
    ++offset_;
    // Only past the sample: a file of exactly kWidePrefix bytes (or a sample of
    // that length) keeps its 16-bit readings to be judged at its end.
    if (offset_ > kWidePrefix && nuls_ == 0 && (le16_.valid || be16_.valid || errors() != errorsAtPrune_))
        prune();
    ground_ = ground();
}

void TextClassifier::prune()
{
    errorsAtPrune_ = errors();
    // Past the sample without a NUL, the file is no UTF-16 or UTF-32: those show
    // themselves in their first bytes (NULs, or kana units, within kWidePrefix).
    le16_.valid = be16_.valid = false;
    le16_.pendingHigh = le16_.pendingCr = be16_.pendingHigh = be16_.pendingCr = false;
    le32_.valid = be32_.valid = false;
    // A reading with errors is no longer followed while another has none: its
    // count stays as it is, enough to tell it cannot win.
    const bool utf8Fits = utf8Live_ && utf8Errors_ == 0;
    const bool cp932Fits = cp932Live_ && cp932Errors_ == 0;
    const bool eucFits = eucLive_ && eucErrors_ == 0;
    if (!utf8Fits && !cp932Fits && !eucFits)
        return;
    if (utf8Live_ && !utf8Fits) {
        utf8Live_ = false;
        utf8Need_ = 0;
    }
    if (cp932Live_ && !cp932Fits) {
        cp932Live_ = false;
        cp932Lead_ = 0;
    }
    if (eucLive_ && !eucFits) {
        eucLive_ = false;
        eucState_ = 0;
    }
}

const unsigned char* TextClassifier::plainRun(const unsigned char* p, const unsigned char* end)
{
    // Eight bytes at a time while all are printable ASCII (0x20 to 0x7E): a byte
    // below 0x20 sets its top bit in x - 0x20 (and not in x), one above 0x7E in
    // x + 1 or x. A borrow or carry comes only from a byte that is flagged itself.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kTops = 0x8080808080808080u;
    for (;;) {
        while (end - p >= 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            if ((((x - 0x20 * kOnes) & ~x) | (x + kOnes) | x) & kTops)
                break;
            p += 8;
        }
        // The word holds a byte that is not printable: TAB passes, the rest ends the run.
        const unsigned char* const stop = end - p > 8 ? p + 8 : end;
        while (p < stop && kPlain[*p])
            ++p;
        if (p < stop || p == end)
            return p;
    }
}

// The UTF-8 rule as a shift automaton: each byte's row holds, at bit 6 × s, the
// state that follows state s, times 6; the next state is (row >> state) & 63, a
// chain of one shift per byte. States: accept, error, 1 to 3 continuation bytes
// due, and the four lead bytes whose second byte has a narrower range.
namespace {

enum Utf8State : unsigned { kAccept, kError, kNeed1, kNeed2, kNeed3, kAfterE0, kAfterED, kAfterF0, kAfterF4 };

constexpr std::array<std::uint64_t, 256> kUtf8Rows = [] {
    std::array<std::uint64_t, 256> rows{};
    const auto set = [&rows](unsigned from, unsigned low, unsigned high, unsigned to) {
        for (unsigned b = low; b <= high; ++b)
            rows[b] = (rows[b] & ~(std::uint64_t{63} << (6 * from))) | (std::uint64_t{6 * to} << (6 * from));
    };
    for (unsigned s = 0; s < 9; ++s)
        set(s, 0x00, 0xFF, kError);
    set(kAccept, 0x00, 0x7F, kAccept);
    set(kAccept, 0xC2, 0xDF, kNeed1);
    set(kAccept, 0xE0, 0xE0, kAfterE0);
    set(kAccept, 0xE1, 0xEC, kNeed2);
    set(kAccept, 0xED, 0xED, kAfterED);
    set(kAccept, 0xEE, 0xEF, kNeed2);
    set(kAccept, 0xF0, 0xF0, kAfterF0);
    set(kAccept, 0xF1, 0xF3, kNeed3);
    set(kAccept, 0xF4, 0xF4, kAfterF4);
    set(kNeed1, 0x80, 0xBF, kAccept);
    set(kNeed2, 0x80, 0xBF, kNeed1);
    set(kNeed3, 0x80, 0xBF, kNeed2);
    set(kAfterE0, 0xA0, 0xBF, kNeed1);
    set(kAfterED, 0x80, 0x9F, kNeed1);
    set(kAfterF0, 0x90, 0xBF, kNeed2);
    set(kAfterF4, 0x80, 0x8F, kNeed2);
    return rows;
}();

// Bits set in a 16-bit mask, by table: a build for any x86-64 has no population
// count instruction to use, and the library's falls back to a call.
constexpr std::array<unsigned char, 256> kBits = [] {
    std::array<unsigned char, 256> bits{};
    for (unsigned x = 0; x < 256; ++x)
        bits[x] = static_cast<unsigned char>((x & 1) + ((x >> 1) & 1) + ((x >> 2) & 1) + ((x >> 3) & 1) +
                                             ((x >> 4) & 1) + ((x >> 5) & 1) + ((x >> 6) & 1) + (x >> 7));
    return bits;
}();

unsigned bits32(std::uint32_t x)
{
    return kBits[x & 0xFF] + kBits[(x >> 8) & 0xFF] + kBits[(x >> 16) & 0xFF] + kBits[x >> 24];
}

// Which of 32 bytes are above 0x7F, CR, LF or NUL, one bit each.
// lead3: a lead byte of three that allows any continuation after it (E1 to EC,
// EE, EF: most of Japanese in UTF-8); cont: a continuation byte (80 to BF).
struct ByteMasks {
    std::uint32_t high = 0, cr = 0, lf = 0, nul = 0, lead3 = 0, cont = 0;

    static ByteMasks of(const unsigned char* p)
    {
        ByteMasks masks = of16(p);
        const ByteMasks upper = of16(p + 16);
        masks.high |= upper.high << 16;
        masks.cr |= upper.cr << 16;
        masks.lf |= upper.lf << 16;
        masks.nul |= upper.nul << 16;
        masks.lead3 |= upper.lead3 << 16;
        masks.cont |= upper.cont << 16;
        return masks;
    }

    static ByteMasks of16(const unsigned char* p)
    {
        ByteMasks masks;
#if defined(__x86_64__)
        // SSE2 is part of every x86-64 processor.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        masks.high = static_cast<std::uint32_t>(_mm_movemask_epi8(v));
        masks.cr = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
        masks.lf = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        masks.nul = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
        // As signed bytes: E1 to EF are -31 to -17, ED is -19, 80 to BF are -128 to -65.
        const __m128i lead = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED))),
                                              _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-32)),
                                                            _mm_cmpgt_epi8(_mm_set1_epi8(-16), v)));
        masks.lead3 = static_cast<std::uint32_t>(_mm_movemask_epi8(lead));
        masks.cont = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_set1_epi8(-64), v)));
#else
        for (unsigned k = 0; k < 16; ++k) {
            masks.high |= std::uint32_t{p[k] >> 7} << k;
            masks.cr |= std::uint32_t{p[k] == '\r'} << k;
            masks.lf |= std::uint32_t{p[k] == '\n'} << k;
            masks.nul |= std::uint32_t{p[k] == 0} << k;
            masks.lead3 |= std::uint32_t{p[k] >= 0xE1 && p[k] <= 0xEF && p[k] != 0xED} << k;
            masks.cont |= std::uint32_t{p[k] >= 0x80 && p[k] <= 0xBF} << k;
        }
#endif
        return masks;
    }
};

} // namespace

const unsigned char* TextClassifier::narrowText(const unsigned char* p, const unsigned char* end)
{
    const bool utf8Only = utf8Live_ && !cp932Live_ && !eucLive_;
    // Once no wide reading is followed, ASCII, and UTF-8 text once only UTF-8 is
    // followed (every ASCII byte but CR, LF and NUL changes nothing then): 32 bytes at a time,
    // their CRs, LFs, NULs and bytes above 0x7F found as masks, the automaton run
    // only over the span that holds bytes above 0x7F (or from the block's start
    // when a character comes into it). Counts are taken only at a point between
    // characters and not after a CR; a NUL or a byte UTF-8 does not allow leaves
    // the rest, from the last such point, to slow().
    constexpr std::size_t kBlock = 32;
    const unsigned char* committed = p;
    // Only the low 6 bits are the state: the shift takes no more of its count,
    // so that each byte costs the chain one shift.
    std::uint64_t state = kAccept;
    std::uint32_t crBefore = 0; // the byte before the block is a CR
    std::uint64_t lf = 0, cr = 0, crlf = 0, high = 0;
    while (static_cast<std::size_t>(end - p) >= kBlock) {
        const ByteMasks masks = ByteMasks::of(p);
        if (masks.nul != 0)
            break;
        if (masks.high != 0 || (state & 63) != kAccept) {
            // Bytes above 0x7F are slow()'s while CP932 or EUC-JP is still followed.
            if (!utf8Only)
                break;
            // A block of ASCII and whole three-byte characters of the common leads
            // (continuations exactly where leads and the last block ask for them)
            // is told by its masks; any other, by the automaton.
            const unsigned now = static_cast<unsigned>(state & 63);
            const std::uint64_t due = now == 6 * kNeed1 ? 1 : now == 6 * kNeed2 ? 3 : now == 6 * kNeed3 ? 7 : 0;
            const std::uint64_t lead3 = masks.lead3;
            const std::uint64_t expected = due | (lead3 << 1) | (lead3 << 2);
            if ((now == kAccept || due != 0) && masks.high == (masks.lead3 | masks.cont) &&
                (expected & 0xFFFFFFFFu) == masks.cont && (lead3 & expected) == 0) {
                const std::uint64_t next = expected >> 32;
                state = next == 0 ? kAccept : next == 1 ? 6 * kNeed1 : 6 * kNeed2;
            } else {
                const unsigned first = now != kAccept ? 0 : static_cast<unsigned>(std::countr_zero(masks.high));
                const unsigned last = masks.high != 0 ? 31 - static_cast<unsigned>(std::countl_zero(masks.high)) : 0;
                for (unsigned k = first; k <= last; ++k)
                    state = kUtf8Rows[p[k]] >> (state & 63);
                if ((state & 63) == 6 * kError)
                    break;
            }
            high += bits32(masks.high);
        }
        if ((masks.lf | masks.cr) != 0) {
            lf += bits32(masks.lf);
            cr += bits32(masks.cr);
            crlf += bits32(((masks.cr << 1) | crBefore) & masks.lf);
        }
        crBefore = (masks.cr >> (kBlock - 1)) & 1;
        p += kBlock;
        if ((state & 63) == kAccept && crBefore == 0) {
            committed = p;
            crlf_ += crlf;
            cr_ += cr - crlf;
            lf_ += lf - crlf;
            high_ += high;
            lf = cr = crlf = high = 0;
        }
    }
    return committed;
}

bool TextClassifier::ground() const
{
    return offset_ > kWidePrefix && utf8Need_ == 0 && cp932Lead_ == 0 && eucState_ == 0 && !pendingCr_ &&
           !le16_.pendingHigh && !le16_.pendingCr && !be16_.pendingHigh && !be16_.pendingCr && !le32_.valid &&
           !be32_.valid;
}

void TextClassifier::feed(std::string_view chunk)
{
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    const unsigned char* const end = p + chunk.size();
    while (p < end) {
        // A plain run from an even offset: its bytes are ASCII characters in every
        // reading, and its 16-bit units (two plain bytes, no NUL) are text units
        // that are no line end, so that only the offset and the last byte move.
        if (ground_ && kPlain[*p] && ((offset_ & 1) == 0 || !(le16_.valid || be16_.valid))) {
            const unsigned char* q = plainRun(p, end);
            offset_ += static_cast<std::uint64_t>(q - p);
            previous_ = q[-1];
            p = q;
            continue;
        }
        const bool narrow = ground_ && !le16_.valid && !be16_.valid;
        // Line ends of 8-bit text, once no wide reading is followed: CR LF and LF.
        if (narrow && *p == '\n') {
            ++lf_;
            ++offset_;
            previous_ = '\n';
            ++p;
            continue;
        }
        if (narrow && *p == '\r' && end - p >= 2 && p[1] == '\n') {
            ++crlf_;
            offset_ += 2;
            previous_ = '\n';
            p += 2;
            continue;
        }
        // 8-bit text, once no wide reading is followed: 16 bytes at a time.
        if (narrow) {
            const unsigned char* const q = narrowText(p, end);
            if (q != p) {
                offset_ += static_cast<std::uint64_t>(q - p);
                previous_ = q[-1];
                p = q;
                continue;
            }
        }
        slow(*p++);
    }
}

TextClass TextClassifier::finish() const
{
    return finishAs(false);
}

TextClass TextClassifier::finishAs(bool cut) const
{
    TextClass result;
    result.bytes = offset_;
    if (offset_ == 0)
        return result;
    const auto byteLines = [&] {
        result.crlf = crlf_;
        result.lf = lf_;
        result.cr = cr_ + (pendingCr_ ? 1 : 0);
        result.lastLineEnds = previous_ == '\r' || previous_ == '\n';
    };
    const auto lines16 = [&](const Units16& units) {
        result.crlf = units.crlf;
        result.lf = units.lf;
        result.cr = units.cr + (units.pendingCr ? 1 : 0);
        result.lastLineEnds = units.last == 0x0D || units.last == 0x0A;
    };
    const auto lines32 = [&](const Units32& units) {
        result.crlf = units.crlf;
        result.lf = units.lf;
        result.cr = units.cr + (units.pendingCr ? 1 : 0);
        result.lastLineEnds = units.last == 0x0D || units.last == 0x0A;
    };
    // A cut sample may stop inside a character or a surrogate pair.
    const bool whole16 = cut || ((offset_ & 1) == 0);
    const bool whole32 = cut || ((offset_ & 3) == 0);
    const auto valid16 = [&](const Units16& units) { return units.valid && whole16 && (cut || !units.pendingHigh); };
    // A UTF-16 reading whose units are all text and nearly all (19 in 20 of the
    // sample's) ASCII, kana, kanji or full-width forms.
    const auto fits16 = [&](const Units16& units) {
        return valid16(units) && units.sampleUnits > 0 && units.samplePlausible * 20 >= units.sampleUnits * 19;
    };
    const Units16* wide16 = nullptr;
    if (fits16(le16_) && (!fits16(be16_) || le16_.samplePlausible >= be16_.samplePlausible))
        wide16 = &le16_;
    else if (fits16(be16_))
        wide16 = &be16_;
    // NULs that make UTF-16 of 8-bit text: its line ends are then bytes, not units.
    // A UTF-16 reading holds at least one in eight of the byte line ends as its own
    // units (a CR LF unit pair is a lone CR byte and a lone LF byte; 上 and 」 hold
    // others), or has a NUL in one of every sixteen units, or reads as Japanese
    // text throughout (a short text of kanji and kana with one U+3000).
    const std::uint64_t byteLineEnds = crlf_ + lf_ + cr_ + (pendingCr_ ? 1 : 0);
    const auto nulsFit16 = [&](const Units16& units) {
        const std::uint64_t own = 2 * units.crlf + units.lf + units.cr + (units.pendingCr ? 1 : 0);
        return valid16(units) && (own * 8 >= byteLineEnds || nuls_ * 16 >= offset_ / 2 || fits16(units));
    };
    const auto valid32 = [&](const Units32& units) { return units.valid && whole32; };

    const Bom bom = bomOf(head_, offset_);
    if (bom.length > 0) {
        result.encoding = bom.encoding;
        result.bom = true;
        switch (bom.encoding) {
        case TextEncoding::Utf16Le:
            lines16(le16_);
            break;
        case TextEncoding::Utf16Be:
            lines16(be16_);
            break;
        case TextEncoding::Utf32Le:
            lines32(le32_);
            break;
        case TextEncoding::Utf32Be:
            lines32(be32_);
            break;
        default:
            byteLines();
            result.invalid = utf8Errors_ + ((utf8Need_ > 0 && !cut) ? 1 : 0);
            break;
        }
        return result;
    }

    if (nuls_ > 0) {
        if (valid32(le32_)) {
            result.encoding = TextEncoding::Utf32Le;
            lines32(le32_);
        } else if (valid32(be32_)) {
            result.encoding = TextEncoding::Utf32Be;
            lines32(be32_);
        } else if (nulsFit16(le16_) && (!nulsFit16(be16_) || le16_.samplePlausible >= be16_.samplePlausible)) {
            result.encoding = TextEncoding::Utf16Le;
            lines16(le16_);
        } else if (nulsFit16(be16_)) {
            result.encoding = TextEncoding::Utf16Be;
            lines16(be16_);
        } else {
            result.encoding = TextEncoding::Binary;
            byteLines();
        }
        return result;
    }

    byteLines();
    // A character cut off by the end of the file is one more error, unless these
    // bytes are only the start of one.
    const std::uint64_t utf8Errors = utf8Errors_ + ((utf8Need_ > 0 && !cut) ? 1 : 0);
    const std::uint64_t cp932Errors = cp932Errors_ + ((cp932Lead_ != 0 && !cut) ? 1 : 0);
    const std::uint64_t eucErrors = eucErrors_ + ((eucState_ != 0 && !cut) ? 1 : 0);
    // UTF-16 without a NUL: Japanese with no ASCII at all. Its units are all kana,
    // kanji and full-width forms, and kana among them tell it from CP932 (whose
    // two-byte characters read as kanji units too, but never as kana); so do
    // control bytes, which kanji units hold (東 is 71 67, 会 1A 4F) and text does not.
    // Control bytes in what would be ASCII tell it too (吉 is 54 09 and 真 77 1F).
    // In a short text, kanji units (1 each) and kana units (2) that outscore the
    // 8-bit reading's characters (kana and first-level kanji 2, the rest 1, ASCII 0)
    // tell it as well: CP932 of real kanji scores at least as much.
    const bool eightBitFits = cp932Errors == 0 || eucErrors == 0;
    const auto outscores = [&](const Units16& units) {
        const std::uint64_t score = units.samplePlausible + units.sampleKana;
        return offset_ <= kWidePrefix && score > cp932Score_ && score > eucScore_;
    };
    if (wide16 != nullptr &&
        (high_ == 0 ? controls_ > 0
                    : utf8Errors > 0 && (!eightBitFits || controls_ > 0 ||
                                         wide16->sampleKana * 10 >= wide16->sampleUnits || outscores(*wide16)))) {
        result.encoding = wide16 == &le16_ ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        lines16(*wide16);
        return result;
    }
    if (high_ == 0) {
        result.encoding = TextEncoding::Ascii;
        return result;
    }
    if (utf8Errors == 0) {
        result.encoding = TextEncoding::Utf8;
        return result;
    }
    if (cp932Errors == 0 && eucErrors == 0) {
        result.encoding = eucScore_ > cp932Score_ ? TextEncoding::EucJp : TextEncoding::Cp932;
        result.tie = eucScore_ == cp932Score_;
        return result;
    }
    // UTF-8's structure rarely fits by chance: a few bad bytes among many
    // characters (one in a hundred bytes above 0x7F) leave it UTF-8.
    if (utf8Errors * 100 <= high_) {
        result.encoding = TextEncoding::Utf8;
        result.invalid = utf8Errors;
        return result;
    }
    if (cp932Errors <= eucErrors && cp932Errors <= utf8Errors) {
        result.encoding = TextEncoding::Cp932;
        result.invalid = cp932Errors;
    } else if (utf8Errors <= eucErrors) {
        result.encoding = TextEncoding::Utf8;
        result.invalid = utf8Errors;
    } else {
        result.encoding = TextEncoding::EucJp;
        result.invalid = eucErrors;
    }
    return result;
}

namespace {

// What the quick look wants of 32 bytes: ByteMasks, and the control bytes
// (below 0x20 but NUL, TAB, LF, FF and CR), one bit each.
struct SampleMasks : ByteMasks {
    std::uint32_t control = 0;

    static SampleMasks of(const unsigned char* p)
    {
        SampleMasks masks;
        static_cast<ByteMasks&>(masks) = ByteMasks::of(p);
        masks.control = controlOf16(p) | controlOf16(p + 16) << 16;
        return masks;
    }

    static std::uint32_t controlOf16(const unsigned char* p)
    {
#if defined(__x86_64__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto is = [&v](int b) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))); };
        // As signed bytes 1 to 31, less the four that text holds.
        const __m128i below = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_setzero_si128()),
                                            _mm_cmpgt_epi8(_mm_set1_epi8(0x20), v));
        const __m128i allowed = _mm_or_si128(_mm_or_si128(is('\t'), is('\n')), _mm_or_si128(is('\f'), is('\r')));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(allowed, below)));
#else
        std::uint32_t control = 0;
        for (unsigned k = 0; k < 16; ++k) {
            const unsigned char b = p[k];
            control |= std::uint32_t{b != 0 && b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r'} << k;
        }
        return control;
#endif
    }
};

} // namespace

bool TextClassifier::plainlyNarrow(std::string_view sample, bool cut)
{
    // Without a NUL the classifier calls bytes wide only by rule 2 or 4: a UTF-16
    // byte order mark (FF FE, FE FF; the UTF-32 ones hold NULs), or 16-bit units
    // that read as Japanese (19 in 20), of ASCII bytes with control bytes among
    // them or of bytes that are no UTF-8.
    if (sample.starts_with("\xff\xfe") || sample.starts_with("\xfe\xff"))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(sample.data());
    const unsigned char* const end = p + sample.size();
    // UTF-8 as narrowText reads it: blocks of ASCII and whole three-byte
    // characters of the common leads by their masks, the rest by the automaton.
    constexpr std::size_t kBlock = 32;
    std::uint64_t state = kAccept;
    bool high = false, control = false;
    for (; static_cast<std::size_t>(end - p) >= kBlock; p += kBlock) {
        const SampleMasks masks = SampleMasks::of(p);
        if (masks.nul != 0)
            return false;
        control |= masks.control != 0;
        const unsigned now = static_cast<unsigned>(state & 63);
        if ((masks.high == 0 && now == kAccept) || now == 6 * kError)
            continue;
        high = true;
        const std::uint64_t due = now == 6 * kNeed1 ? 1 : now == 6 * kNeed2 ? 3 : now == 6 * kNeed3 ? 7 : 0;
        const std::uint64_t lead3 = masks.lead3;
        const std::uint64_t expected = due | (lead3 << 1) | (lead3 << 2);
        if ((now == kAccept || due != 0) && masks.high == (masks.lead3 | masks.cont) &&
            (expected & 0xFFFFFFFFu) == masks.cont && (lead3 & expected) == 0) {
            const std::uint64_t next = expected >> 32;
            state = next == 0 ? kAccept : next == 1 ? 6 * kNeed1 : 6 * kNeed2;
            continue;
        }
        for (std::size_t k = 0; k < kBlock; ++k)
            state = kUtf8Rows[p[k]] >> (state & 63);
    }
    for (; p < end; ++p) {
        const unsigned char b = *p;
        if (b == 0)
            return false;
        control |= b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r';
        high |= b >= 0x80;
        state = kUtf8Rows[b] >> (state & 63);
    }
    // A character the sample's end cuts off is an error only in a whole file.
    state &= 63;
    if (high ? state == kAccept || (cut && state != 6 * kError) : !control)
        return true;
    return !mayRead16(sample, cut);
}

bool TextClassifier::mayRead16(std::string_view sample, bool cut)
{
    // A whole file of an odd length is no UTF-16.
    if (!cut && sample.size() % 2 != 0)
        return false;
    // Without NULs, every unit that counts as plausible has a high byte of 0x30,
    // 0x4E to 0x9F, 0xDC to 0xDF (low surrogates) or 0xFF; a byte order with more
    // than one in twenty units of any other high byte cannot be 19 in 20 plausible.
    constexpr std::array<bool, 256> kOther = [] {
        std::array<bool, 256> other{};
        for (unsigned b = 0; b < 256; ++b)
            other[b] = !(b == 0x30 || (b >= 0x4E && b <= 0x9F) || (b >= 0xDC && b <= 0xDF) || b == 0xFF);
        return other;
    }();
    const auto* const p = reinterpret_cast<const unsigned char*>(sample.data());
    const std::size_t units = sample.size() / 2;
    // Even bytes are the high bytes of UTF-16BE units, odd ones of UTF-16LE's.
    std::size_t otherEven = 0, otherOdd = 0;
    for (std::size_t i = 0; i < units; ++i) {
        otherEven += kOther[p[2 * i]];
        otherOdd += kOther[p[2 * i + 1]];
        if (i % 64 == 63 && otherEven * 20 > units && otherOdd * 20 > units)
            return false;
    }
    return otherEven * 20 <= units || otherOdd * 20 <= units;
}

std::optional<TextEncoding> TextClassifier::wideTextOf(std::string_view firstBytes)
{
    // Most files are plain 8-bit text: told so by a scan, without the classifier.
    const bool cut = firstBytes.size() > kWidePrefix;
    if (plainlyNarrow(firstBytes.substr(0, kWidePrefix), cut))
        return std::nullopt;
    return wideTextOfSample(firstBytes);
}

std::optional<TextEncoding> TextClassifier::wideTextOfSample(std::string_view firstBytes)
{
    const bool cut = firstBytes.size() > kWidePrefix;
    if (cut)
        firstBytes = firstBytes.substr(0, kWidePrefix);
    TextClassifier classifier;
    classifier.feed(firstBytes);
    const TextClass sample = classifier.finishAs(cut);
    if (sample.wide())
        return sample.encoding;
    return std::nullopt;
}

} // namespace kolvane
