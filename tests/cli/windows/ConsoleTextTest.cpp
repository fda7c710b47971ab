// The console writer's pieces: a surrogate pair is never cut in two.
#include "cli/windows/ConsoleText.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvane {
namespace {

TEST(ConsoleText, PiecesNeverEndBetweenTheHalvesOfAPair)
{
    const std::wstring pair = L"\xD83D\xDE00"; // U+1F600
    struct Case {
        const char* name;
        std::wstring text;
        std::size_t expected;
    };
    // With a limit of 8192, 8191 letters put the pair's high half at index 8191, so the piece
    // stops at 8191. After 8190 letters the pair fills indexes 8190 and 8191 and stays whole. A
    // lone low half has no partner to keep.
    const Case cases[] = {
        {"shorter than a piece", L"abc", 3},
        {"pair at the limit's end", std::wstring(8190, L'a') + pair + L"b", 8192},
        {"pair across the limit", std::wstring(8191, L'a') + pair, 8191},
        {"a lone low half at the limit's end", std::wstring(8192, L'\xDE00') + L"b", 8192},
        {"exactly the limit", std::wstring(8192, L'a'), 8192},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleText::chunkLength(c.text, 8192), c.expected) << c.name;
}

} // namespace
} // namespace kolvane
