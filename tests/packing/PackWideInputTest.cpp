// UTF-16 and UTF-32 inputs, which the byte line rule would break, refuse the pack
// with every output as it was; 8-bit Japanese text and binary files never do.
#include "packing/PackOperation.h"
#include "tests/packing/OutputsBefore.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kolvane {
namespace {

using namespace std::string_literals;
using Files = std::vector<std::pair<std::string, std::string>>;

// 表示ソフトの能力を予約｜ポイント十分、構わない。: CP932 trail bytes 0x5C and 0x7C.
const std::string kCp932 =
    "\x95\x5c\x8e\xa6\x83\x5c\x83\x74\x83\x67\x82\xcc\x94\x5c\x97\xcd\x82\xf0\x97\x5c\x96\xf1\x81\x62\x83\x7c\x83"
    "\x43\x83\x93\x83\x67\x8f\x5c\x95\xaa\x81\x41\x8d\x5c\x82\xed\x82\xc8\x82\xa2\x81\x42";
const std::string kEucJp =
    "\xc9\xbd\xbc\xa8\xa5\xbd\xa5\xd5\xa5\xc8\xa4\xce\xc7\xbd\xce\xcf\xa4\xf2\xcd\xbd\xcc\xf3\xa1\xc3\xa5\xdd\xa5"
    "\xa4\xa5\xf3\xa5\xc8\xbd\xbd\xca\xac\xa1\xa2\xb9\xbd\xa4\xef\xa4\xca\xa4\xa4\xa1\xa3";
const std::string kUtf8 =
    "\xe8\xa1\xa8\xe7\xa4\xba\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\xe3\x81\xae\xe8\x83\xbd\xe5\x8a\x9b\xe3\x82\x92"
    "\xe4\xba\x88\xe7\xb4\x84\xef\xbd\x9c\xe3\x83\x9d\xe3\x82\xa4\xe3\x83\xb3\xe3\x83\x88\xe5\x8d\x81\xe5\x88\x86"
    "\xe3\x80\x81\xe6\xa7\x8b\xe3\x82\x8f\xe3\x81\xaa\xe3\x81\x84\xe3\x80\x82";
// 「了解」不要です in UTF-16LE: 」 is 0D 30 and 不 is 0D 4E.
const std::string kUtf16Le = "\x0c\x30\x86\x4e\xe3\x89\x0d\x30\x0d\x4e\x81\x89\x67\x30\x59\x30"s;

std::string swapped16(const std::string& le)
{
    std::string be = le;
    for (std::size_t i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    return be;
}

// Every two-byte character of CP932's ranges (lead 81-9F, E0-FC; trail 40-7E,
// 80-FC), of EUC-JP's (A1-FE twice, 8E with half-width kana, 8F with two more)
// and every UTF-8 character up to U+FFFF: none of them holds 0D or 0A.
std::string everyCp932Pair()
{
    std::string text;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
        }
        text += "\r\n";
    }
    return text;
}

std::string everyEucJpCharacter()
{
    std::string text;
    for (int lead = 0xA1; lead <= 0xFE; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
            text += "\x8f"s + static_cast<char>(lead) + static_cast<char>(trail);
        }
        text += "\r\n";
    }
    for (int kana = 0xA1; kana <= 0xDF; ++kana)
        text += "\x8e"s + static_cast<char>(kana);
    return text;
}

std::string everyUtf8Character()
{
    std::string text;
    for (unsigned c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
        } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        text += static_cast<char>(0x80 | (c & 0x3F));
        if (c % 64 == 0)
            text += "\n";
    }
    return text;
}

class PackWideInputTest : public ::testing::Test {
protected:
    TempFolder dir;
    FakePackWindow window{dir.folderText()};
};

// A folder of UTF-16 files beside CP932 ones: refused, the message naming the
// first wide file, every output byte for byte as it was.
TEST_F(PackWideInputTest, RefusesTheFirstWideFileAndLeavesTheOutputAsItWas)
{
    struct Case {
        const char* name;
        Files files;
        PackOutcome outcome;
        std::string message;
    };
    const std::string unchanged = "\nalldata.txt は変更されていません";
    const std::vector<Case> cases = {
        {"UTF-16LE with a BOM first: nothing written",
         {{"a.txt", "\xff\xfe" + kUtf16Le}, {"b.txt", kCp932 + "\r\n"}},
         PackOutcome::WideInput,
         "a.txt は UTF-16 のテキストです。このまま連結すると文字が壊れるため、パックしません" + unchanged},
        {"after CP932 files and the old output: put back",
         {{"a.txt", kCp932 + "\r\n"},
          {"alldata.txt", "old\r\n"},
          {"b.txt", kUtf16Le + "\r\0\n\0"s},
          {"c.txt", "\xfe\xff" + swapped16(kUtf16Le)},
          {"d.txt", kCp932}},
         PackOutcome::WideInputPutBack,
         "b.txt は UTF-16 のテキストです。このまま連結すると文字が壊れるため、パックしません" + unchanged},
        {"UTF-16BE without a BOM",
         {{"a.txt", kCp932}, {"b.txt", swapped16(kUtf16Le + "\r\0\n\0"s)}},
         PackOutcome::WideInputPutBack,
         "b.txt は UTF-16 のテキストです。このまま連結すると文字が壊れるため、パックしません" + unchanged},
        {"UTF-32LE with a BOM",
         {{"a.txt", "\xff\xfe\x00\x00\x86\x4e\x00\x00\x0d\x00\x00\x00"s}},
         PackOutcome::WideInput,
         "a.txt は UTF-32 のテキストです。このまま連結すると文字が壊れるため、パックしません" + unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        FakePackWindow packWindow{folder.folderText()};
        for (const auto& [name, bytes] : c.files)
            folder.write(name, bytes);
        const OutputsBefore before(folder, {"alldata.txt"});
        EXPECT_EQ(PackOperation::run(packWindow), c.outcome);
        before.expectUnchanged();
        EXPECT_EQ(packWindow.messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(packWindow.busy);
    }
}

// 8-bit text is packed by the byte rule whatever its multibyte characters hold,
// and so is a binary file: never refused as wide text.
TEST_F(PackWideInputTest, JapaneseEightBitTextAndBinaryFilesArePacked)
{
    const Files files = {
        {"a.txt", kCp932 + "\r\n" + everyCp932Pair()},
        {"b.txt", kEucJp + "\r\n" + everyEucJpCharacter()},
        {"c.txt", kUtf8 + "\n" + everyUtf8Character()},
        {"d.txt", "\xef\xbb\xbf" + kUtf8 + "\r\n"},
        {"e.txt", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01"s},
        {"f.txt", std::string(5000, '\0')},
    };
    std::string expected;
    for (const auto& [name, bytes] : files) {
        dir.write(name, bytes);
        // The line rule: lone CRs gain an LF, CR LF stays, the text ends in CR LF.
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            out += bytes[i];
            if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
                out += '\n';
        }
        if (!out.empty() && out.back() != '\n')
            out += "\r\n";
        else if (!out.empty() && (out.size() < 2 || out[out.size() - 2] != '\r'))
            out += "\r\n";
        expected += out;
    }
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(window.messages, std::vector<std::string>{"パック完了"});
    EXPECT_EQ(dir.read("alldata.txt"), expected);
}

} // namespace
} // namespace kolvane
