#include "packing/TextClassifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using namespace std::string_literals;
using E = TextEncoding;

struct ClassCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    bool bom;
    bool tie;
    // Line ends in the encoding's units: CR LF, lone LF, lone CR; last line ended.
    std::uint64_t crlf, lf, cr;
    bool lastLineEnds;
};

// Real bytes of short texts (made with iconv), one or more per class.
const std::vector<ClassCase>& classCases()
{
    static const std::vector<ClassCase> cases = {
        {"empty", "", E::Empty, false, false, 0, 0, 0, false},
        {"ASCII, every kind of line end", "a\r\nb\nc\rd", E::Ascii, false, false, 1, 1, 1, false},
        {"ASCII, CR at the end", "a\r", E::Ascii, false, false, 0, 0, 1, true},
        {"ASCII with TAB and a form feed", "a\tb\x0c" "c\n", E::Ascii, false, false, 0, 1, 0, true},
        // 了解 CR LF
        {"UTF-8", "\xe4\xba\x86\xe8\xa7\xa3\r\n", E::Utf8, false, false, 1, 0, 0, true},
        {"UTF-8 with a BOM", "\xef\xbb\xbf\xe4\xba\x86\xe8\xa7\xa3\n", E::Utf8, true, false, 0, 1, 0, true},
        // 𠮷 (four bytes) and a lone LF
        {"UTF-8, four-byte character", "\xf0\xa0\xae\xb7\n", E::Utf8, false, false, 0, 1, 0, true},
        // 表示ソ能ポ｜ CR LF: trail bytes 0x5C and 0x7C
        {"CP932 with ASCII trail bytes", "\x95\x5c\x8e\xa6\x83\x5c\x94\x5c\x83\x7c\x81\x62\r\n", E::Cp932, false, false,
         1, 0, 0, true},
        // 日本語のテキスト
        {"CP932, kanji and kana", "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67", E::Cp932, false,
         false, 0, 0, 0, false},
        // ﾃｽﾄ: half-width katakana, an odd run that EUC-JP cannot read
        {"CP932 half-width katakana", "\xc3\xbd\xc4\r\n", E::Cp932, false, false, 1, 0, 0, true},
        {"EUC-JP", "\xc6\xfc\xcb\xdc\xb8\xec\xa4\xce\xa5\xc6\xa5\xad\xa5\xb9\xa5\xc8\r\n", E::EucJp, false, false, 1, 0,
         0, true},
        // ｱ in EUC-JP's half-width form, after ア
        {"EUC-JP half-width kana", "\xa5\xa2\x8e\xb1\n", E::EucJp, false, false, 0, 1, 0, true},
        // 燹 in EUC-JP and 爍 in CP932, both second-level kanji: both fit, equally well
        {"tie of CP932 and EUC-JP", "\xe0\xa1", E::Cp932, false, true, 0, 0, 0, false},
        // 了解 CR LF
        {"UTF-16LE with a BOM", "\xff\xfe\x86\x4e\xe3\x89\x0d\x00\x0a\x00"s, E::Utf16Le, true, false, 1, 0, 0, true},
        {"UTF-16LE without a BOM", "\x86\x4e\xe3\x89\x0d\x00\x0a\x00"s, E::Utf16Le, false, false, 1, 0, 0, true},
        {"UTF-16BE with a BOM", "\xfe\xff\x4e\x86\x89\xe3\x00\x0d\x00\x0a"s, E::Utf16Be, true, false, 1, 0, 0, true},
        {"UTF-16BE without a BOM", "\x4e\x86\x89\xe3\x00\x0d\x00\x0a"s, E::Utf16Be, false, false, 1, 0, 0, true},
        // x本x CR LF: 本 is two plain ASCII bytes, between units that hold NULs
        {"UTF-16LE, a unit of two ASCII bytes", "x\0\x2c\x67x\0\r\0\n\0"s, E::Utf16Le, false, false, 1, 0, 0, true},
        // 」 (0D 30) and 不 (0D 4E): 0x0D bytes that are no line end; a lone LF unit
        {"UTF-16LE, 0x0D inside characters", "\xff\xfe\x0d\x30\x0d\x4e\x0a\x00"s, E::Utf16Le, true, false, 0, 1, 0,
         true},
        // 𠮷 as a surrogate pair, then a lone CR unit
        {"UTF-16LE surrogate pair", "\x42\xd8\xb7\xdf\x0d\x00"s, E::Utf16Le, false, false, 0, 0, 1, true},
        // 日本語のテキスト with no NUL: kana and kanji units only
        {"UTF-16LE, no NUL, no BOM", "\xe5\x65\x2c\x67\x9e\x8a\x6e\x30\xc6\x30\xad\x30\xb9\x30\xc8\x30", E::Utf16Le,
         false, false, 0, 0, 0, false},
        // 山田翔太 with no NUL, whose bytes are CP932 too (q\0uﾔ*Y): its units outscore that
        {"UTF-16LE kanji name that CP932 also reads", "\x71\x5c\x30\x75\xd4\x7f\x2a\x59", E::Utf16Le, false, false,
         0, 0, 0, false},
        // 吉田真理子: bytes below 0x80 only, with TAB, 0x1F and 0x06 among them
        {"UTF-16BE kanji name of ASCII bytes", "\x54\x09\x75\x30\x77\x1f\x74\x06\x5b\x50", E::Utf16Be, false,
         false, 0, 0, 0, false},
        // 拝啓　時下…申し上げます。: one NUL (U+3000), and 上 (0A 4E) an LF byte of no line end
        {"UTF-16BE memo with one NUL",
         "\x62\xdd\x55\x53\x30\x00\x66\x42\x4e\x0b\x30\x7e\x30\x59\x30\x7e\x30\x59\x30\x54\x6e\x05\x68"
         "\x04\x30\x6e\x30\x53\x30\x68\x30\x68\x30\x4a\x61\x76\x30\x73\x75\x33\x30\x57\x4e\x0a\x30\x52"
         "\x30\x7e\x30\x59\x30\x02"s,
         E::Utf16Be, false, false, 0, 0, 0, false},
        // the same kind of names in CP932, first- and second-level kanji: CP932
        {"CP932 kanji names", "\x8e\x52\x93\x63\xe3\xc4\x91\xbe\r\n\x93\x6e\x95\xd3\x90\xbd\r\n\x97\xd1\x8c\x62\x8e\x71",
         E::Cp932, false, false, 2, 0, 0, false},
        {"UTF-32LE with a BOM", "\xff\xfe\x00\x00\x86\x4e\x00\x00\x0a\x00\x00\x00"s, E::Utf32Le, true, false, 0, 1, 0,
         true},
        {"UTF-32BE with a BOM", "\x00\x00\xfe\xff\x00\x00\x4e\x86\x00\x00\x00\x0d"s, E::Utf32Be, true, false, 0, 0, 1,
         true},
        {"UTF-32LE without a BOM", "a\0\0\0\r\0\0\0\n\0\0\0"s, E::Utf32Le, false, false, 1, 0, 0, true},
        {"binary: a PNG header", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, E::Binary, false, false, 1, 1, 1, false},
        {"binary: NULs only", "\0\0\0\0\0\0"s, E::Binary, false, false, 0, 0, 0, false},
        // a high surrogate followed by a unit of two ASCII bytes: not UTF-16LE
        {"binary: a surrogate left alone", "\x42\xd8" "ab\0\0"s, E::Binary, false, false, 0, 0, 0, false},
        {"UTF-16 of odd length is binary", "a\0b\0c"s, E::Binary, false, false, 0, 0, 0, false},
    };
    return cases;
}

std::string repeated(const std::string& unit, std::size_t bytes)
{
    std::string out;
    while (out.size() < bytes)
        out += unit;
    return out;
}

TextClass classify(const std::string& bytes, std::size_t chunk)
{
    TextClassifier classifier;
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        classifier.feed(std::string_view(bytes).substr(at, chunk));
    return classifier.finish();
}

TEST(TextClassifierTest, NamesEachClassAndCountsItsLineEnds)
{
    for (const ClassCase& c : classCases()) {
        // Whole, a byte at a time and in odd chunks: the same answer.
        for (std::size_t chunk : {c.bytes.size() + 1, std::size_t{1}, std::size_t{3}}) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk));
            const TextClass got = classify(c.bytes, chunk);
            EXPECT_EQ(got.encoding, c.encoding);
            EXPECT_EQ(got.bom, c.bom);
            EXPECT_EQ(got.tie, c.tie);
            EXPECT_EQ(got.bytes, c.bytes.size());
            EXPECT_EQ(got.crlf, c.crlf);
            EXPECT_EQ(got.lf, c.lf);
            EXPECT_EQ(got.cr, c.cr);
            EXPECT_EQ(got.lastLineEnds, c.lastLineEnds);
            EXPECT_EQ(got.invalid, 0u);
        }
    }
}

// Bytes no encoding reads whole: the nearest one, and how many bytes it cannot read.
TEST(TextClassifierTest, BytesNoEncodingFitsAreCountedAgainstTheNearest)
{
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::uint64_t invalid;
    };
    const std::vector<Case> cases = {
        // 日本 in CP932, then a lead byte cut off by the end of the file
        {"CP932 cut short", "\x93\xfa\x96\x7b\x82", E::Cp932, 1},
        // 了解 in UTF-8 with an overlong slash among them
        {"UTF-8 with two bad bytes", repeated("\xe4\xba\x86\xe8\xa7\xa3", 600) + "\xc0\xaf", E::Utf8, 2},
        // an encoded surrogate (ED A0 80) is no UTF-8
        {"encoded surrogate", repeated("\xe4\xba\x86\xe8\xa7\xa3", 600) + "\xed\xa0\x80", E::Utf8, 3},
        // an ASCII log with one NUL: neither UTF-16 nor ASCII
        {"a NUL in ASCII text", repeated("2026-12-29 INFO served\r\n", 600) + "x"s + '\0', E::Binary, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextClass got = classify(c.bytes, c.bytes.size());
        EXPECT_EQ(got.encoding, c.encoding);
        EXPECT_EQ(got.invalid, c.invalid);
    }
}


struct WideCase {
    const char* name;
    std::string bytes;
    std::optional<TextEncoding> wide;
};

// What the pack refuses, from a file's first bytes: every UTF-16 and UTF-32 file,
// and no CP932, EUC-JP, UTF-8 or binary file.
const std::vector<WideCase>& wideCases()
{
    // 了解 CR LF, and 𠮷: long enough that the sample ends inside a surrogate pair.
    const std::string le = repeated("\x86\x4e\xe3\x89\x0d\x00\x0a\x00\x42\xd8\xb7\xdf\x0d\x00\x0a\x00"s, 5000);
    std::string cutPair = repeated("\x86\x4e\x0d\x00\x0a\x00"s, 4000);
    while (cutPair.size() < TextClassifier::kWidePrefix - 2)
        cutPair += "\x86\x4e";
    cutPair += "\x42\xd8\xb7\xdf\x0d\x00\x0a\x00"s;
    static const std::vector<WideCase> cases = {
        {"UTF-16LE, BOM", "\xff\xfe" + le, E::Utf16Le},
        {"UTF-16LE, no BOM, longer than the sample", le, E::Utf16Le},
        {"UTF-16LE, the sample ending inside a pair", cutPair, E::Utf16Le},
        {"UTF-16BE, BOM, nothing after it", "\xfe\xff", E::Utf16Be},
        // One line of katakana with no ASCII and no line end holds no NUL: told by its
        // kana units, whether the file ends at the sample's end or goes past it.
        {"UTF-16LE kana, no NUL, the sample's length", repeated("\xa2\x30\xa4\x30\xa6\x30\xa8\x30"s, 512),
         E::Utf16Le},
        {"UTF-16LE kana, no NUL, past the sample", repeated("\xa2\x30\xa4\x30\xa6\x30\xa8\x30"s, 1250),
         E::Utf16Le},
        {"UTF-16BE kana, no NUL, past the sample", repeated("\x30\xa2\x30\xa4\x30\xa6\x30\xa8"s, 1250),
         E::Utf16Be},
        {"UTF-32LE, BOM", "\xff\xfe\x00\x00\x86\x4e\x00\x00"s, E::Utf32Le},
        {"UTF-32BE, BOM", "\x00\x00\xfe\xff\x00\x00\x4e\x86"s, E::Utf32Be},
        {"empty", "", std::nullopt},
        {"CP932 kanji name", "\x8e\x52\x93\x63\xe3\xc4\x91\xbe", std::nullopt},
        {"CP932 with ASCII trail bytes", repeated("\x95\x5c\x8e\xa6\x83\x5c\x94\x5c\x83\x7c\x81\x62\r\n", 9000),
         std::nullopt},
        {"EUC-JP", repeated("\xc6\xfc\xcb\xdc\xb8\xec\xa4\xce\xa5\xc6\xa5\xad\xa5\xb9\xa5\xc8\r\n", 9000),
         std::nullopt},
        {"UTF-8 with a BOM", "\xef\xbb\xbf" + repeated("\xe4\xba\x86\xe8\xa7\xa3\r\n", 9000), std::nullopt},
        {"binary with NULs", repeated("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, 9000), std::nullopt},
        {"NULs only", std::string(9000, '\0'), std::nullopt},
    };
    return cases;
}

TEST(TextClassifierTest, WideTextIsToldFromTheFirstBytes)
{
    for (const WideCase& c : wideCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextClassifier::wideTextOf(c.bytes), c.wide);
    }
}

// Generated first bytes of every kind, cut at every kind of length: text that
// reads as CJK units in UTF-16 (ASCII bytes among them), with and without the
// control bytes that make it UTF-16, characters cut off by the sample's end.
std::vector<std::string> generatedSamples()
{
    std::mt19937 random(2026);
    const auto pick = [&random](int low, int high) {
        return static_cast<char>(low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)));
    };
    const auto unit16 = [](std::string& out, std::uint32_t u, bool little) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += little ? std::string{lo, hi} : std::string{hi, lo};
    };
    const std::vector<std::string> utf8Pieces = {"a", " ", "\r\n", "\n", "\t", "\xe4\xba\x86", "\xe8\xa7\xa3",
                                                 "\xe3\x81\x82", "\xc3\xa9", "\xe0\xa4\x85", "\xed\x9f\xbf",
                                                 "\xf0\xa0\xae\xb7", "\xf4\x8f\xbf\xbf", "\xef\xbc\xa1"};
    std::vector<std::function<std::string(std::size_t)>> kinds = {
        // ASCII text, now and then a control byte or a NUL
        [&](std::size_t size) {
            std::string out;
            const unsigned odd = random() % 3; // none, controls, controls and NULs
            while (out.size() < size) {
                const unsigned r = random() % 64;
                out += r == 0 && odd > 0 ? pick(1, 8) : r == 1 && odd > 1 ? '\0' : r < 6 ? '\n' : pick(0x20, 0x7E);
            }
            return out;
        },
        // ASCII bytes that read as kanji units ("lewQ": U+656C U+5177 in UTF-16LE),
        // some with control bytes where a unit's low byte stands
        [&](std::size_t size) {
            std::string out;
            const bool controls = random() % 2 == 0;
            const bool little = random() % 2 == 0;
            while (out.size() < size) {
                const char low = controls && random() % 16 == 0 ? pick(0x01, 0x1F) : pick(0x20, 0x7E);
                const char high = pick(0x4E, 0x7E);
                out += little ? std::string{low, high} : std::string{high, low};
            }
            return out;
        },
        // UTF-8, some with a bad byte or a BOM
        [&](std::size_t size) {
            std::string out = random() % 8 == 0 ? "\xef\xbb\xbf" : "";
            const bool bad = random() % 3 == 0;
            while (out.size() < size) {
                out += utf8Pieces[random() % utf8Pieces.size()];
                if (bad && random() % 200 == 0)
                    out += pick(0x80, 0xFF);
            }
            return out;
        },
        // CP932 (kanji, kana, ASCII trail bytes, half-width kana) and EUC-JP
        [&](std::size_t size) {
            std::string out;
            const bool euc = random() % 2 == 0;
            while (out.size() < size) {
                const unsigned r = random() % 8;
                if (r == 0)
                    out += "\r\n";
                else if (r == 1)
                    out += pick(0x20, 0x7E);
                else if (euc)
                    out += std::string{pick(0xA1, 0xFE), pick(0xA1, 0xFE)};
                else if (r == 2)
                    out += pick(0xA1, 0xDF);
                else
                    out += std::string{random() % 2 ? pick(0x81, 0x9F) : pick(0xE0, 0xFC),
                                       random() % 2 ? pick(0x40, 0x7E) : pick(0x80, 0xFC)};
            }
            return out;
        },
        // UTF-16 and UTF-32 of Japanese text, with ASCII (NULs) or without, a BOM or none
        [&](std::size_t size) {
            const bool little = random() % 2 == 0, ascii = random() % 2 == 0, wide32 = random() % 4 == 0;
            std::string out;
            if (random() % 4 == 0)
                out = wide32 ? (little ? "\xff\xfe\0\0"s : "\0\0\xfe\xff"s) : (little ? "\xff\xfe" : "\xfe\xff");
            while (out.size() < size) {
                const unsigned r = random() % 8;
                const std::uint32_t u = r == 0 && ascii ? 0x0D0A : r == 1 && ascii ? 0x20 + random() % 0x5F
                                        : r < 4 ? 0x3041 + random() % 0x56 : 0x4E00 + random() % 0x5200;
                if (u == 0x0D0A) {
                    for (const std::uint32_t end : {0x0Du, 0x0Au}) {
                        if (wide32) {
                            const std::string bytes{static_cast<char>(end), '\0', '\0', '\0'};
                            out += little ? bytes : std::string(bytes.rbegin(), bytes.rend());
                        } else {
                            unit16(out, end, little);
                        }
                    }
                } else if (wide32) {
                    const std::string bytes{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8), '\0', '\0'};
                    out += little ? bytes : std::string(bytes.rbegin(), bytes.rend());
                } else {
                    unit16(out, u, little);
                }
            }
            return out;
        },
        // UTF-16 without NULs: kana and kanji, and a share of other units around
        // the one in twenty that Japanese text may hold
        [&](std::size_t size) {
            const bool little = random() % 2 == 0;
            const unsigned share = std::vector<unsigned>{0, 10, 19, 20, 21, 40}[random() % 6];
            std::string out;
            while (out.size() < size) {
                std::uint32_t u = random() % 2 ? 0x3041 + random() % 0x56 : 0x4E01 + random() % 0x51FF;
                if (share > 0 && random() % share == 0)
                    u = std::vector<std::uint32_t>{0x2020, 0x4142, 0x0D0A, 0xD842, 0xE3E3}[random() % 5];
                if ((u & 0xFF) == 0)
                    ++u;
                unit16(out, u, little);
            }
            return out;
        },
        // any bytes
        [&](std::size_t size) {
            std::string out;
            while (out.size() < size)
                out += static_cast<char>(random());
            return out;
        },
    };
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size < 80; ++size)
        sizes.push_back(size);
    for (const std::size_t size : {255u, 256u, 1000u, 2047u, 2048u, 2049u, 4064u, 4094u, 4095u, 4096u, 4097u, 4098u,
                                   4099u, 4127u, 5000u, 9000u})
        sizes.push_back(size);
    std::vector<std::string> samples;
    for (int round = 0; round < 12; ++round) {
        for (auto& kind : kinds) {
            for (const std::size_t size : sizes) {
                // Each cut at its exact size: the last character may be cut in two.
                std::string bytes = kind(size);
                bytes.resize(size);
                samples.push_back(std::move(bytes));
            }
        }
    }
    return samples;
}

// wideTextOf looks quickly at plain text before it runs the classifier: that look
// never gives another answer than the classifier's own.
TEST(TextClassifierTest, TheQuickLookAnswersAsTheClassifier)
{
    std::vector<std::string> samples = generatedSamples();
    for (const ClassCase& c : classCases())
        samples.push_back(c.bytes);
    for (const WideCase& c : wideCases())
        samples.push_back(c.bytes);
    bool wide = false, narrow = false;
    for (const std::string& bytes : samples) {
        const std::optional<TextEncoding> full = TextClassifier::wideTextOfSample(bytes);
        EXPECT_EQ(TextClassifier::wideTextOf(bytes), full)
            << bytes.size() << " bytes starting " << ::testing::PrintToString(bytes.substr(0, 16));
        (full ? wide : narrow) = true;
    }
    // The samples hold both answers, so that the comparison can fail either way.
    EXPECT_TRUE(wide);
    EXPECT_TRUE(narrow);
}

// Beyond the sample plain ASCII runs are skipped over: a line end, a multibyte
// character or a NUL after them is still seen where it stands.
TEST(TextClassifierTest, LongTextIsReadWholeBeyondTheSample)
{
    const std::string log = repeated("2026-12-29 21:00:00 INFO request served in 12 ms\r\n", 1 << 20);
    struct Case {
        const char* name;
        std::string tail;
        TextEncoding encoding;
    };
    const std::vector<Case> cases = {
        {"ASCII", "end\n", E::Ascii},
        {"UTF-8 at the end", "\xe4\xba\x86\r\n", E::Utf8},
        {"CP932 at the end", "\x95\x5c\r\n", E::Cp932},
        {"a NUL at the end", "x\0"s, E::Binary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = log + c.tail;
        const TextClass whole = classify(bytes, 256 * 1024);
        EXPECT_EQ(whole.encoding, c.encoding);
        const TextClass odd = classify(bytes, 4093);
        EXPECT_EQ(odd.encoding, whole.encoding);
        EXPECT_EQ(odd.crlf, whole.crlf);
        EXPECT_EQ(odd.lf, whole.lf);
        EXPECT_EQ(odd.cr, whole.cr);
    }
    const TextClass ascii = classify(log + "end\n", 65536);
    const std::uint64_t lines = log.size() / 50;
    EXPECT_EQ(ascii.crlf, lines);
    EXPECT_EQ(ascii.lf, 1u);
    EXPECT_TRUE(ascii.lastLineEnds);
}

// Large chunks take the block paths past the sample; a byte at a time takes none
// of them. Texts made of pieces that meet block edges in every way (CR LF split,
// lone CRs and LFs, three- and four-byte characters, a bad byte or a NUL far in)
// must come out the same both ways.
TEST(TextClassifierTest, BlocksCountAsBytesOneByOneDo)
{
    const std::vector<std::string> pieces = {"a",   "kolvane ", "\r\n", "\r",  "\n",   "\xe4\xba\x86",
                                             "\xe8\xa7\xa3", "\xf0\xa0\xae\xb7", "\xc3\xa9", "\t", "0123456789abcdef"};
    std::mt19937 random(24);
    for (const std::string& tail : {""s, "\xff"s, "\xe4\xba"s, "x\0"s, "\x95\x5c"s}) {
        std::string text;
        while (text.size() < 3 * TextClassifier::kWidePrefix)
            text += pieces[random() % pieces.size()];
        const std::size_t middle = text.size();
        while (text.size() < 6 * TextClassifier::kWidePrefix)
            text += pieces[random() % pieces.size()];
        text.insert(middle, tail);
        SCOPED_TRACE("tail of " + std::to_string(tail.size()) + " bytes");
        const TextClass whole = classify(text, text.size());
        const TextClass single = classify(text, 1);
        const TextClass odd = classify(text, 4099);
        for (const TextClass* got : {&single, &odd}) {
            EXPECT_EQ(got->encoding, whole.encoding);
            EXPECT_EQ(got->invalid, whole.invalid);
            EXPECT_EQ(got->crlf, whole.crlf);
            EXPECT_EQ(got->lf, whole.lf);
            EXPECT_EQ(got->cr, whole.cr);
            EXPECT_EQ(got->lastLineEnds, whole.lastLineEnds);
        }
    }
}

} // namespace
} // namespace kolvane
