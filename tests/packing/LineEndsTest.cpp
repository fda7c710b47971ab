#include "packing/LineEnds.h"
#include "packing/PackOperation.h"
#include "tests/packing/FakePackWindow.h"
#include "tests/packing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using namespace std::string_literals;

struct LineCase {
    const char* name;
    std::string input;
    std::string expected;
};

const std::vector<LineCase>& lineCases()
{
    static const std::vector<LineCase> cases = {
        {"CR LF", "1\r\n2\r\n", "1\r\n2\r\n"},
        {"lone CR", "1\r2\r", "1\r\n2\r\n"},
        {"lone LF", "1\n2\n", "1\n2\n\r\n"},
        {"no final line end", "1\r\n2", "1\r\n2\r\n"},
        {"empty file", "", ""},
        {"CR at the very end", "abc\r", "abc\r\n"},
        {"CR alone", "\r", "\r\n"},
        {"LF alone", "\n", "\n\r\n"},
        {"CR CR", "a\r\rb", "a\r\n\r\nb\r\n"},
        {"CR LF LF", "a\r\n\nb", "a\r\n\nb\r\n"},
        {"LF CR", "a\n\rb", "a\n\r\nb\r\n"},
        {"CR CR LF at the end", "a\r\r\n", "a\r\n\r\n"},
        // 表示 and ポ: trail bytes 0x5C and 0x7C must pass as they are.
        {"Shift_JIS", "\x95\x5c\x8e\xa6\r\n\x83\x7c\r\x83\x7c", "\x95\x5c\x8e\xa6\r\n\x83\x7c\r\n\x83\x7c\r\n"},
        {"NUL bytes", "a\0b\r\0"s, "a\0b\r\n\0\r\n"s},
    };
    return cases;
}

// The rule as a line reader states it: test for the end, read up to the next CR,
// consume that CR and one LF after it, write the line and CR LF.
std::string readLineByLine(const std::string& text)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t cr = text.find('\r', at);
        const std::size_t lineEnd = cr == std::string::npos ? text.size() : cr;
        out.append(text, at, lineEnd - at).append("\r\n");
        at = lineEnd;
        if (at < text.size()) {
            ++at;
            if (at < text.size() && text[at] == '\n')
                ++at;
        }
    }
    return out;
}

TEST(LineEnds, TableOfCases)
{
    for (const LineCase& c : lineCases()) {
        std::string text = c.input;
        ASSERT_TRUE(LineEnds::normaliseText(text)) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(readLineByLine(c.input), c.expected) << c.name << " (reference reader)";
    }
}

// Random texts dense in CR and LF, fed in random runs, against the line reader:
// covers runs split between CR and LF, and the block steps of the in-place growth.
TEST(LineEnds, AgreesWithLineReaderOnRandomTextsAndRuns)
{
    std::mt19937 random(20240601);
    const std::string alphabet = "\r\n\r\nab\0\x83"s;
    for (int round = 0; round < 400; ++round) {
        const std::size_t length = round < 300 ? random() % 80 : random() % 20000;
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(alphabet[random() % alphabet.size()]);
        // Long stretches without CR as well as CR-heavy ones.
        if (round % 7 == 0)
            std::replace(text.begin(), text.end(), '\r', 'x');

        LineEnds lineEnds;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t run = std::min<std::size_t>(1 + random() % 40, text.size() - at);
            lineEnds.scan(text.data() + at, run);
            at += run;
        }
        std::string normalised = text;
        ASSERT_TRUE(lineEnds.normalise(normalised));
        ASSERT_EQ(normalised, readLineByLine(text)) << "round " << round << ", length " << length;
    }
}

// Through a real pack, with a file larger than one read so that CR and LF fall on
// both sides of the boundaries between reads.
TEST(LineEnds, PackAppliesTheRuleToEachFile)
{
    TempFolder dir;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < lineCases().size(); ++i) {
        const std::string name = "case" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt";
        dir.write(name, lineCases()[i].input);
    }
    std::string big(600 * 1024, 'x');
    for (std::size_t boundary : {std::size_t{256 * 1024}, std::size_t{512 * 1024}}) {
        big[boundary - 1] = '\r';
        big[boundary] = boundary == 256 * 1024 ? '\n' : 'y';
        big[boundary - 3] = '\r';
    }
    dir.write("zbig.txt", big);

    FakePackWindow window;
    window.folder = dir.folderText();
    window.state.intFolderSet = 1;
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);

    std::string all;
    for (const LineCase& c : lineCases())
        all += c.expected; // no separator between two files' blocks
    all += readLineByLine(big);
    EXPECT_EQ(dir.read("alldata.txt"), all);
}

} // namespace
} // namespace kolvane
