#include "platform/files/InputFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kolvane {
namespace {

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of the given bytes in a fresh temporary folder, removed with it.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) { folder_.write("input.txt", bytes); }

    std::string path() const { return folder_.file("input.txt"); }

private:
    TempFolder folder_;
};

// Every byte of the run at the text's tail, twice: the most a hook may grow a run.
bool doubleEveryByte(std::string& text, std::size_t chunkStart)
{
    const std::string run = text.substr(chunkStart);
    text.resize(chunkStart);
    for (char c : run)
        text.append(2, c);
    return true;
}

std::string doubled(const std::string& text)
{
    std::string out;
    for (char c : text)
        out.append(2, c);
    return out;
}

// A file is read to its end, not to the size it had when opened: files whose size
// the system gives as 0 (as in /proc) still hold text, and a file that grows while
// it is read is read with what it grew by.
TEST(InputFile, ReadsPastTheSizeTheFileHadWhenOpened)
{
    const std::string proc = "/proc/version"; // stable between reads, unlike most of /proc
    if (std::filesystem::exists(proc)) {
        const std::string expected = contentsOf(proc);
        ASSERT_FALSE(expected.empty());
        std::string text = "left over";
        const FileResult result = InputFile::readWhole(proc, text);
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_EQ(text, expected);
    }

    const std::string first(300 * 1024, 'a');
    const std::string added = std::string(200 * 1024, 'b') + "end";
    const TempFile file(first);
    bool appended = false;
    std::string text;
    const FileResult result = InputFile::readWhole(file.path(), text, [&](std::string&, std::size_t) {
        if (!appended)
            std::ofstream(file.path(), std::ios::binary | std::ios::app) << added;
        appended = true;
        return true;
    });
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(text, first + added);
}

// Files of several reads, of less than one, and one whose size the system gives as
// 0, each read whole with a hook that keeps the runs and with one that doubles them.
TEST(InputFile, ReadsEveryByteAndHandsEachRunToTheHookInOrder)
{
    std::string large(700 * 1024 + 3, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 % 251);
    const TempFile largeFile(large);
    const TempFile smallFile("a\r\nb");
    std::vector<std::string> paths = {largeFile.path(), smallFile.path()};
    if (std::filesystem::exists("/proc/version"))
        paths.push_back("/proc/version");

    for (const std::string& path : paths) {
        const std::string expected = contentsOf(path);
        ASSERT_FALSE(expected.empty()) << path;

        std::string text = "left over";
        std::string seen;
        const FileResult kept = InputFile::readWhole(path, text, [&](std::string& t, std::size_t chunkStart) {
            seen.append(t, chunkStart);
            return true;
        });
        ASSERT_TRUE(kept.ok) << path << ": " << kept.reason;
        EXPECT_EQ(text, expected) << path;
        EXPECT_EQ(seen, expected) << path;

        const FileResult grown = InputFile::readWhole(path, text, doubleEveryByte);
        ASSERT_TRUE(grown.ok) << path << ": " << grown.reason;
        EXPECT_EQ(text, doubled(expected)) << path;
    }
}

TEST(InputFile, MissingFileGivesTheReasonAndAnEmptyText)
{
    std::string text = "left over";
    const FileResult result = InputFile::readWhole("/nonexistent-kolvane/a.txt", text);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, "No such file or directory");
    EXPECT_TRUE(text.empty());
}

TEST(InputFile, RefusesAFolderAndFailsWhenTheHookRunsOutOfMemory)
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
        {"hook out of memory", file.path(), [](std::string&, std::size_t) { return false; },
         "Cannot allocate memory"},
    };
    for (const Case& c : cases) {
        std::string text = "left over";
        const FileResult result = InputFile::readWhole(c.path, text, c.hook);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
        EXPECT_TRUE(text.empty()) << c.name;
    }
}

} // namespace
} // namespace kolvane
