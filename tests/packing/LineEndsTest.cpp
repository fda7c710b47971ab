#include "packing/LineEnds.h"
#include "packing/PackOperation.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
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

// Feeds text to a converter in runs ending at the given cuts (ascending, each
// inside the text), as the pack does: each run in a buffer with just the room
// LineEnds asks for around it, the bytes beyond that room checked untouched after
// every call. The runs' converted bytes, joined.
std::string normaliseInRuns(const std::string& text, const std::vector<std::size_t>& cuts,
                            LineEnds::Scan scan = LineEnds::chosen())
{
    constexpr char kUntouched = '#';
    constexpr std::size_t kWatched = 64;
    LineEnds lineEnds(scan);
    std::string all;
    std::size_t at = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t end = i < cuts.size() ? cuts[i] : text.size();
        const std::size_t run = end - at;
        const bool last = i == cuts.size();
        std::string buffer(kWatched + LineEnds::kBefore + run + LineEnds::kAfter + kWatched, kUntouched);
        char* const chunk = buffer.data() + kWatched + LineEnds::kBefore;
        std::memcpy(chunk, text.data() + at, run);
        std::string_view out;
        EXPECT_TRUE(lineEnds.convert(chunk, run, last, out));
        EXPECT_LE(out.size(), 2 * run + 1 + (last ? 2 : 0)) << "run " << at << ".." << end;
        const auto untouched = [](const char* from, const char* to) {
            return std::all_of(from, to, [](char c) { return c == kUntouched; });
        };
        EXPECT_TRUE(untouched(buffer.data(), buffer.data() + kWatched) &&
                    untouched(buffer.data() + buffer.size() - kWatched, buffer.data() + buffer.size()))
            << "run " << at << ".." << end << " wrote past its room";
        all.append(out);
        at = end;
    }
    EXPECT_LE(all.size(), 2 * text.size() + 2);
    return all;
}

TEST(LineEnds, TableOfCases)
{
    for (const LineCase& c : lineCases()) {
        EXPECT_EQ(normaliseInRuns(c.input, {}), c.expected) << c.name;
        EXPECT_EQ(readLineByLine(c.input), c.expected) << c.name << " (reference reader)";
    }
}

// Each scan the run-time choice can take, each test skipped where this build or CPU
// cannot run that scan.
class LineEndsScan : public testing::TestWithParam<LineEnds::Scan> {
protected:
    void SetUp() override
    {
        if (!LineEnds::available(GetParam()))
            GTEST_SKIP() << "this scan cannot run on this build or CPU";
    }
};

INSTANTIATE_TEST_SUITE_P(EveryScan, LineEndsScan,
                         testing::Values(LineEnds::Scan::Scalar, LineEnds::Scan::Sse2, LineEnds::Scan::Avx2),
                         [](const testing::TestParamInfo<LineEnds::Scan>& info) {
                             switch (info.param) {
                             case LineEnds::Scan::Scalar:
                                 return "Scalar";
                             case LineEnds::Scan::Sse2:
                                 return "Sse2";
                             case LineEnds::Scan::Avx2:
                                 return "Avx2";
                             }
                             return "Unknown";
                         });

TEST_P(LineEndsScan, TableOfCases)
{
    for (const LineCase& c : lineCases())
        EXPECT_EQ(normaliseInRuns(c.input, {}, GetParam()), c.expected) << c.name;
}

// Every text of up to seven bytes of CR, LF and one other byte, cut into runs in
// every way: a CR ends a run with an LF, another byte, a CR or the end after it.
TEST_P(LineEndsScan, AgreesWithLineReaderOnEveryShortTextAndEverySplit)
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
                ASSERT_EQ(normaliseInRuns(text, cuts, GetParam()), expected)
                    << testing::PrintToString(text) << " split " << split;
            }
        }
    }
}

// Random texts dense in CR and LF, fed in random runs (and whole), against the line
// reader: covers long runs of either kind and the block steps of the in-place growth.
TEST_P(LineEndsScan, AgreesWithLineReaderOnRandomTextsAndRuns)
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
        ASSERT_EQ(normaliseInRuns(text, cuts, GetParam()), expected) << "round " << round << ", length " << length;
        ASSERT_EQ(normaliseInRuns(text, {}, GetParam()), expected) << "round " << round << " whole";
    }
}

// Texts whose lengths sit at and around every width the scans step by (8, 16 and
// 32 bytes, and their multiples up to 256), on backgrounds with no CR, with lone CRs
// only, with CR LF only and with both; one disturbance (a lone CR, a CR LF, a lone
// LF) is put at every position in turn, and the text is fed whole, and cut just
// before, just after and one byte after it, so that a CR ends a chunk at every
// position and CR LF straddles every chunk end.
TEST_P(LineEndsScan, AgreesWithLineReaderAtEveryVectorWidthBoundary)
{
    struct Background {
        const char* name;
        std::string period;
    };
    const std::vector<Background> backgrounds = {
        {"no CR", "x"},
        {"a CR", "a\r"},
        {"CR only", "\r"},
        {"CR LF", "\r\n"},
        {"CR LF and lone CR", "ab\r\ncd\r"},
    };
    const std::vector<std::string> disturbances = {"\r", "\r\n", "\n"};
    std::vector<std::size_t> lengths;
    for (std::size_t width = 8; width <= 256; width *= 2) {
        lengths.push_back(width - 1);
        lengths.push_back(width);
        lengths.push_back(width + 1);
    }
    for (const Background& background : backgrounds) {
        for (const std::size_t length : lengths) {
            std::string base;
            while (base.size() < length)
                base += background.period;
            base.resize(length);
            for (const std::string& disturbance : disturbances) {
                for (std::size_t at = 0; at + disturbance.size() <= length; ++at) {
                    std::string text = base;
                    text.replace(at, disturbance.size(), disturbance);
                    const std::string expected = readLineByLine(text);
                    for (const std::size_t cut : {std::size_t{0}, at, at + 1, at + 2}) {
                        std::vector<std::size_t> cuts;
                        if (cut > 0 && cut < length)
                            cuts.push_back(cut);
                        ASSERT_EQ(normaliseInRuns(text, cuts, GetParam()), expected)
                            << background.name << ", length " << length << ", " << testing::PrintToString(disturbance)
                            << " at " << at << ", cut at " << cut;
                    }
                }
            }
        }
    }
}

// Runs of every length from 0 to 70 bytes between lone CRs, enough of them that the
// rewrite moves most runs in whole 16-byte pieces and the last ones byte-exact, fed
// whole and in chunks whose ends fall at the vector widths.
TEST_P(LineEndsScan, MovesEveryRunLengthBetweenLoneCrs)
{
    for (std::size_t run = 0; run <= 70; ++run) {
        std::string text;
        for (int line = 0; line < 40; ++line) {
            for (std::size_t k = 0; k < run; ++k)
                text.push_back(static_cast<char>('a' + (line + k) % 26));
            text.push_back('\r');
        }
        const std::string expected = readLineByLine(text);
        for (const std::size_t step : {std::size_t{0}, std::size_t{16}, std::size_t{32}, std::size_t{33}, std::size_t{64}}) {
            std::vector<std::size_t> cuts;
            for (std::size_t at = step; step > 0 && at < text.size(); at += step)
                cuts.push_back(at);
            ASSERT_EQ(normaliseInRuns(text, cuts, GetParam()), expected) << "run " << run << ", step " << step;
        }
    }
}

// Through a real pack, with files larger than one read so that CR and LF
// fall on both sides of the boundaries between reads, lone CRs grow every read, and
// one file ends at a boundary with a CR.
TEST(LineEnds, PackAppliesTheRuleToEachFile)
{
    TempFolder dir;
    for (std::size_t i = 0; i < lineCases().size(); ++i) {
        const std::string name = "case" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt";
        dir.write(name, lineCases()[i].input);
    }
    constexpr std::size_t kRead = PackOperation::kChunk;
    std::string big(3 * kRead + kRead / 2, 'x');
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

    FakePackWindow window(dir.folderText());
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
