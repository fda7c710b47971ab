#include "packing/TextClassifier.h"

#include <array>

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
            // Full-width punctuation, hiragana, katakana and the common (first-level) kanji.
            if (lead == 0x81 || lead == 0x82 || lead == 0x83)
                cp932Score_ += lead == 0x81 ? 1 : 2;
            else if ((lead >= 0x89 && lead <= 0x97) || (lead == 0x88 && b >= 0x9F) || (lead == 0x98 && b <= 0x72))
                ++cp932Score_;
            return;
        }
        ++cp932Errors_;
    }
    if (b < 0x80)
        return;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
        cp932Lead_ = b;
    else if (b >= 0xA6 && b <= 0xDF)
        ++cp932Score_; // half-width katakana
    else if (b < 0xA1 || b > 0xDF)
        ++cp932Errors_; // 0x80, 0xA0, 0xFD to 0xFF
}

void TextClassifier::eucJp(unsigned char b)
{
    if (eucState_ != 0) {
        const int state = eucState_;
        eucState_ = 0;
        if (state == 2 && b >= 0xA1 && b <= 0xDF)
            return;
        if (state != 2 && b >= 0xA1 && b <= 0xFE) {
            if (state == 3) {
                eucState_ = 1;
                eucLead_ = 0; // the third plane: no score
                return;
            }
            // Punctuation, hiragana, katakana and the first-level kanji.
            if (eucLead_ == 0xA1)
                ++eucScore_;
            else if (eucLead_ == 0xA4 || eucLead_ == 0xA5)
                eucScore_ += 2;
            else if (eucLead_ >= 0xB0 && eucLead_ <= 0xCF)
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
    if (b >= 0x80) {
        ++high_;
        utf8(b);
        cp932(b);
        eucJp(b);
    } else if (utf8Need_ != 0 || cp932Lead_ != 0 || eucState_ != 0) {
        utf8(b);
        cp932(b);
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

    if ((offset_ & 1) == 1) {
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
    ground_ = ground();
}

bool TextClassifier::ground() const
{
    return offset_ >= kWidePrefix && utf8Need_ == 0 && cp932Lead_ == 0 && eucState_ == 0 && !pendingCr_ && !le16_.pendingHigh &&
           !le16_.pendingCr && !be16_.pendingHigh && !be16_.pendingCr && !le32_.valid && !be32_.valid;
}

void TextClassifier::feed(std::string_view chunk)
{
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    const unsigned char* const end = p + chunk.size();
    while (p < end) {
        // A plain run from an even offset: its bytes are ASCII characters in every
        // reading, and its 16-bit units (two plain bytes, no NUL) are text units
        // that are no line end, so that only the offset and the last byte move.
        if (ground_ && (offset_ & 1) == 0 && kPlain[*p]) {
            const unsigned char* q = p;
            while (q < end && kPlain[*q])
                ++q;
            offset_ += static_cast<std::uint64_t>(q - p);
            previous_ = q[-1];
            p = q;
            continue;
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
    // NULs that make UTF-16 of 8-bit text: its line ends are then bytes, not units.
    // A UTF-16 reading holds at least half the byte line ends as its own units (a
    // CR LF unit pair is a lone CR byte and a lone LF byte; 上 and 」 hold the others),
    // or has a NUL in one of every sixteen units.
    const std::uint64_t byteLineEnds = crlf_ + lf_ + cr_ + (pendingCr_ ? 1 : 0);
    const auto nulsFit16 = [&](const Units16& units) {
        const std::uint64_t own = 2 * units.crlf + units.lf + units.cr + (units.pendingCr ? 1 : 0);
        return valid16(units) && (own * 2 >= byteLineEnds || nuls_ * 16 >= offset_ / 2);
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
    if (high_ == 0) {
        result.encoding = TextEncoding::Ascii;
        return result;
    }
    // A character cut off by the end of the file is one more error, unless these
    // bytes are only the start of one.
    const std::uint64_t utf8Errors = utf8Errors_ + ((utf8Need_ > 0 && !cut) ? 1 : 0);
    const std::uint64_t cp932Errors = cp932Errors_ + ((cp932Lead_ != 0 && !cut) ? 1 : 0);
    const std::uint64_t eucErrors = eucErrors_ + ((eucState_ != 0 && !cut) ? 1 : 0);
    if (utf8Errors == 0) {
        result.encoding = TextEncoding::Utf8;
        return result;
    }
    // UTF-16 without a NUL: Japanese with no ASCII at all. Its units are all kana,
    // kanji and full-width forms, and kana among them tell it from CP932 (whose
    // two-byte characters read as kanji units too, but never as kana).
    const auto fits16 = [&](const Units16& units) {
        return valid16(units) && units.sampleUnits > 0 && units.samplePlausible * 20 >= units.sampleUnits * 19;
    };
    const Units16* wide16 = nullptr;
    if (fits16(le16_) && (!fits16(be16_) || le16_.samplePlausible >= be16_.samplePlausible))
        wide16 = &le16_;
    else if (fits16(be16_))
        wide16 = &be16_;
    const bool eightBitFits = cp932Errors == 0 || eucErrors == 0;
    if (wide16 != nullptr && (!eightBitFits || wide16->sampleKana * 10 >= wide16->sampleUnits)) {
        result.encoding = wide16 == &le16_ ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        lines16(*wide16);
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

std::optional<TextEncoding> TextClassifier::wideTextOf(std::string_view firstBytes)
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
