#include "packing/LineEnds.h"
#include "packing/PackOperation.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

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

// Feeds text to a normaliser in runs ending at the given cuts (ascending, each
// inside the text), as a reader would, and checks each run's growth stays within
// what the reader reserves for it.
std::string normaliseInRuns(const std::string& text, const std::vector<std::size_t>& cuts)
{
    LineEnds lineEnds;
    std::string out;
    std::size_t at = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t end = i < cuts.size() ? cuts[i] : text.size();
        const std::size_t chunkStart = out.size();
        out.append(text, at, end - at);
        EXPECT_TRUE(lineEnds.normaliseChunk(out, chunkStart));
        EXPECT_LE(out.size() - chunkStart, 2 * (end - at)) << "run " << at << ".." << end;
        at = end;
    }
    EXPECT_TRUE(lineEnds.finish(out));
    EXPECT_LE(out.size(), 2 * text.size() + 2);
    return out;
}

// Every text of up to seven bytes of CR, LF and one other byte, cut into runs in
// every way: a CR ends a run with an LF, another byte, a CR or the end after it.
TEST(LineEnds, AgreesWithLineReaderOnEveryShortTextAndEverySplit)
{
    const std::string alphabet = "\r\na";
    for (std::size_t length = 0; length <= 7; ++length) {
        std::size_t texts = 1;
        for (std::size_t i = 0; i < length; ++i)
            texts *= alphabet.size();
        for (std::size_t t = 0; t < texts; ++t) {
            std::string text;
            for (std::size_t i = 0, rest = t; i < length; ++i, rest /= alphabet.size())
                text.push_back(alphabet[rest % alphabet.size()]);
            const std::string expected = readLineByLine(text);
            const std::size_t splits = length > 1 ? std::size_t{1} << (length - 1) : 1;
            for (std::size_t split = 0; split < splits; ++split) {
                std::vector<std::size_t> cuts;
                for (std::size_t i = 1; i < length; ++i) {
                    if (split & (std::size_t{1} << (i - 1)))
                        cuts.push_back(i);
                }
                ASSERT_EQ(normaliseInRuns(text, cuts), expected) << testing::PrintToString(text) << " split " << split;
            }
        }
    }
}

// Random texts dense in CR and LF, fed in random runs (and whole), against the line
// reader: covers long runs of either kind and the block steps of the in-place growth.
TEST(LineEnds, AgreesWithLineReaderOnRandomTextsAndRuns)
{
    std::mt19937 random(20240601);
    const std::string alphabet = "\r\n\r\nab\0\x83"s;
    for (int round = 0; round < 400; ++round) {
        const std::size_t length = round < 300 ? random() % 80 : random() % 20000;
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(alphabet[random() % alphabet.size()]);
        // Long stretches without CR, and texts all of lone CRs, as well as mixed ones.
        if (round % 7 == 0)
            std::replace(text.begin(), text.end(), '\r', 'x');
        if (round % 11 == 0)
            std::replace(text.begin(), text.end(), '\n', '\r');
        const std::string expected = readLineByLine(text);

        const std::size_t maxRun = round % 3 == 0 ? 40 : 9000;
        std::vector<std::size_t> cuts;
        for (std::size_t at = 1 + random() % maxRun; at < text.size(); at += 1 + random() % maxRun)
            cuts.push_back(at);
        ASSERT_EQ(normaliseInRuns(text, cuts), expected) << "round " << round << ", length " << length;

        std::string whole = text;
        ASSERT_TRUE(LineEnds::normaliseText(whole));
        ASSERT_EQ(whole, expected) << "round " << round << " whole";
    }
}

// Through a real pack, with files larger than one read (256 KiB) so that CR and LF
// fall on both sides of the boundaries between reads, lone CRs grow every read, and
// one file ends at a boundary with a CR.
TEST(LineEnds, PackAppliesTheRuleToEachFile)
{
    TempFolder dir;
    for (std::size_t i = 0; i < lineCases().size(); ++i) {
        const std::string name = "case" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt";
        dir.write(name, lineCases()[i].input);
    }
    constexpr std::size_t kRead = 256 * 1024;
    std::string big(900 * 1024, 'x');
    for (std::size_t i = 96; i < big.size(); i += 97)
        big[i] = '\r';
    // After the CR at a boundary: its LF, another byte, another CR.
    const std::string after = "\ny\r";
    for (std::size_t k = 0; k < after.size(); ++k) {
        const std::size_t boundary = (k + 1) * kRead;
        big[boundary - 3] = '\r';
        big[boundary - 2] = 'x';
        big[boundary - 1] = '\r';
        big[boundary] = after[k];
    }
    dir.write("zbig.txt", big);
    std::string endsWithCr(2 * kRead, 'x');
    for (std::size_t i = 0; i < endsWithCr.size(); i += 50)
        endsWithCr[i] = '\r';
    endsWithCr.back() = '\r';
    dir.write("zend.txt", endsWithCr);

    FakePackWindow window;
    window.folder = dir.folderText();
    window.state.intFolderSet = 1;
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);

    std::string all;
    for (const LineCase& c : lineCases())
        all += c.expected; // no separator between two files' blocks
    all += readLineByLine(big);
    all += readLineByLine(endsWithCr);
    EXPECT_EQ(dir.read("alldata.txt"), all);
}

} // namespace
} // namespace kolvane
