// The pack buffer on Windows: its range is set aside, and memory is committed
// (charged) only as far as the reads reach, never twice the file at once.
#include "platform/files/InputFile.h"
#include "platform/files/TextBuffer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace kolvane {
namespace {

// Bytes from at on that are committed, up to the first that is not.
std::size_t committedFrom(const char* at)
{
    MEMORY_BASIC_INFORMATION info {};
    if (VirtualQuery(at, &info, sizeof info) != sizeof info || info.State != MEM_COMMIT)
        return 0;
    return info.RegionSize - static_cast<std::size_t>(at - static_cast<const char*>(info.BaseAddress));
}

TEST(TextBufferWindows, ARangeIsCommittedOnlyAsFarAsReserveAsks)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    TextBuffer text;
    ASSERT_TRUE(text.reserveRange(64 * kMiB));
    EXPECT_EQ(text.capacity(), 0u);
    ASSERT_TRUE(text.reserve(3));
    const char* start = text.data();
    std::memcpy(text.data(), "abc", 3);
    text.setSize(3);
    ASSERT_TRUE(text.reserve(10 * kMiB));
    EXPECT_EQ(text.data(), start) << "within the range the text stays where it is";
    EXPECT_GE(text.capacity(), 10 * kMiB);
    EXPECT_LT(text.capacity(), 11 * kMiB);
    EXPECT_EQ(committedFrom(text.data()), text.capacity());
    EXPECT_EQ(committedFrom(text.data() + text.capacity()), 0u) << "the rest of the range is not charged";

    // Past the range: moved, the text kept.
    ASSERT_TRUE(text.reserve(80 * kMiB));
    EXPECT_EQ(text.view(), "abc");
    EXPECT_GE(text.capacity(), 80 * kMiB);
    text.release();
    EXPECT_EQ(text.capacity(), 0u);
}

// A file whose runs the hook leaves as they are: the reader sets aside room for
// every run to double, and commits little more than the file itself.
TEST(TextBufferWindows, ReadingAFileCommitsAboutItsSize)
{
    constexpr std::size_t kSize = 8 * 1024 * 1024;
    TempFolder dir;
    dir.write("big.txt", std::string(kSize, 'x'));
    TextBuffer text;
    const InputFile::ChunkHook keep{[](std::size_t run) { return 2 * run + 2; },
                                    [](TextBuffer&, std::size_t) { return true; }};
    const FileResult read = InputFile::readWhole(dir.file("big.txt"), text, keep);
    ASSERT_TRUE(read.ok()) << read.reason;
    EXPECT_EQ(text.size(), kSize);
    EXPECT_LT(text.capacity(), kSize + kSize / 8) << "committed: " << text.capacity();
}

} // namespace
} // namespace kolvane
