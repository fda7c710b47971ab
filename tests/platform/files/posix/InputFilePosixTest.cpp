// Reading an input on POSIX: a file whose size the system gives as 0, and the
// system's reasons for a missing file, a folder, and memory running out.
#include "platform/files/InputFile.h"
#include "tests/platform/files/InputFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kolvane {
namespace {

// /proc gives the size of its files as 0, yet they hold text: read whole, with a
// hook that sees every run and one that doubles them, and through the folder.
TEST(InputFilePosix, ReadsAFileWhoseSizeTheSystemGivesAsZero)
{
    const std::string proc = "/proc/version"; // stable between reads, unlike most of /proc
    if (!std::filesystem::exists(proc))
        GTEST_SKIP() << "no " << proc;
    std::ifstream in(proc, std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(expected.empty());

    TextBuffer text = leftOver();
    std::string seen;
    const FileResult kept = InputFile::readWhole(proc, text, hookOf([&](TextBuffer& t, std::size_t chunkStart) {
        seen.append(t.view().substr(chunkStart));
        return true;
    }));
    ASSERT_TRUE(kept.ok()) << kept.reason;
    EXPECT_EQ(text.view(), expected);
    EXPECT_EQ(seen, expected);

    const FileResult grown = InputFile::readWhole(proc, text, hookOf([](TextBuffer& t, std::size_t chunkStart) {
        const std::string run(t.view().substr(chunkStart));
        EXPECT_GE(t.capacity(), chunkStart + roomToDouble(run.size()));
        (run + run).copy(t.data() + chunkStart, 2 * run.size());
        t.setSize(chunkStart + 2 * run.size());
        return true;
    }));
    ASSERT_TRUE(grown.ok()) << grown.reason;
    EXPECT_EQ(text.size(), 2 * expected.size());

    FolderHandle folder;
    ASSERT_TRUE(folder.open("/proc/").ok());
    const FileResult again = InputFile::readWhole(folder, "version", text);
    ASSERT_TRUE(again.ok()) << again.reason;
    EXPECT_EQ(text.view(), expected);
}

TEST(InputFilePosix, MissingFileGivesTheReasonAndAnEmptyText)
{
    TextBuffer text = leftOver();
    const FileResult result = InputFile::readWhole("/nonexistent-kolvane/a.txt", text);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.reason, "No such file or directory");
    EXPECT_TRUE(text.empty());
}

TEST(InputFilePosix, RefusesAFolderAndFailsWhenTheHookRunsOutOfMemory)
{
    const TempFile file("some text\r\n");
    struct Case {
        const char* name;
        std::string path;
        InputFile::ChunkHook hook;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"folder", std::filesystem::path(file.path()).parent_path().string(), {}, "Is a directory"},
        {"hook out of memory", file.path(), hookOf([](TextBuffer&, std::size_t) { return false; }),
         "Cannot allocate memory"},
    };
    for (const Case& c : cases) {
        TextBuffer text = leftOver();
        const FileResult result = InputFile::readWhole(c.path, text, c.hook);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
        EXPECT_TRUE(text.empty()) << c.name;
    }
}

} // namespace
} // namespace kolvane
