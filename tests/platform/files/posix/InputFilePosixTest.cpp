// Reading an input on POSIX: a file whose size the system gives as 0, and the
// system's reasons for a missing file, a folder, and memory running out.
#include "platform/files/InputFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace kolvane {
namespace {

// The room the hooks here ask for: a run twice over, and two bytes.
std::size_t roomToDouble(std::size_t run)
{
    return 2 * run + 2;
}

InputFile::ChunkHook hookOf(std::function<bool(TextBuffer& text, std::size_t chunkStart)> rewrite)
{
    return {roomToDouble, std::move(rewrite)};
}

// A file of the given bytes in a fresh temporary folder, removed with it.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) { folder_.write("input.txt", bytes); }

    std::string path() const { return folder_.file("input.txt"); }

private:
    TempFolder folder_;
};

// A buffer that already holds some text, as one left from an earlier file.
TextBuffer leftOver()
{
    TextBuffer text;
    const std::string left = "left over";
    EXPECT_TRUE(text.reserve(left.size()));
    left.copy(text.data(), left.size());
    text.setSize(left.size());
    return text;
}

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
