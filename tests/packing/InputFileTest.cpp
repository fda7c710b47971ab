#include "platform/files/InputFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace kolvane {
namespace {

// Files whose size the system gives as 0 (as in /proc) still hold text: the file is
// read to its end, not to the size it had when opened.
TEST(InputFile, ReadsPastTheSizeTheFileHadWhenOpened)
{
    const std::string path = "/proc/cpuinfo";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        GTEST_SKIP() << path << " is not there";
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(expected.size(), 512u) << "want more than one probe's worth";

    std::string text = "left over";
    std::size_t observed = 0;
    const FileResult result = InputFile::readWhole(path, text, [&](const char*, std::size_t size) { observed += size; });
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(text, expected);
    EXPECT_EQ(observed, expected.size());
}

TEST(InputFile, MissingFileGivesTheReasonAndAnEmptyText)
{
    std::string text = "left over";
    const FileResult result = InputFile::readWhole("/nonexistent-kolvane/a.txt", text);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "No such file or directory");
    EXPECT_TRUE(text.empty());
}

} // namespace
} // namespace kolvane
