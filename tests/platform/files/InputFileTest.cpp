// Reading an input on any platform: every byte, each run handed to the hook in
// order, with the room the hook may fill, and a file that changes meanwhile.
#include "platform/files/InputFile.h"
#include "platform/files/PathStyle.h"
#include "tests/platform/files/InputFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kolvane {
namespace {

std::string contentsOf(const std::string& path)
{
    std::ifstream in(TempFolder::native(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string textOf(const TextBuffer& text)
{
    return std::string(text.view());
}


// Every byte of the run at the text's tail, twice. It writes in place, into the
// room the reader made for what the hook asked.
bool doubleEveryByte(TextBuffer& text, std::size_t chunkStart)
{
    const std::string run(text.view().substr(chunkStart));
    EXPECT_GE(text.capacity(), chunkStart + roomToDouble(run.size()));
    char* out = text.data() + chunkStart;
    for (char c : run) {
        *out++ = c;
        *out++ = c;
    }
    text.setSize(chunkStart + 2 * run.size());
    return true;
}

std::string doubled(const std::string& text)
{
    std::string out;
    for (char c : text)
        out.append(2, c);
    return out;
}

// A file is read up to the size it had when opened: what is added while it is
// read is left for later (the output, one of the inputs, grows as it is read). One
// cut short while it is read has changed under the reader, and fails.
TEST(InputFile, ReadsUpToTheSizeTheFileHadWhenOpened)
{
    const std::string first(300 * 1024, 'a');
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> meanwhile;
        FileError error;
    };
    const std::vector<Case> cases = {
        {"grown by more than one run",
         [](const std::string& path) {
             std::ofstream(TempFolder::native(path), std::ios::binary | std::ios::app) << std::string(300 * 1024, 'b');
         },
         FileError::None},
        {"grown by a few bytes",
         [](const std::string& path) { std::ofstream(TempFolder::native(path), std::ios::binary | std::ios::app) << "end"; },
         FileError::None},
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(TempFolder::native(path), 1000); },
         FileError::ChangedByOther},
    };
    for (const Case& c : cases) {
        const TempFile file(first);
        bool changed = false;
        TextBuffer text;
        const FileResult result = InputFile::readWhole(file.path(), text, hookOf([&](TextBuffer&, std::size_t) {
            if (!changed)
                c.meanwhile(file.path());
            changed = true;
            return true;
        }));
        EXPECT_EQ(result.error, c.error) << c.name << ": " << result.reason;
        EXPECT_EQ(textOf(text), c.error == FileError::None ? first : std::string()) << c.name;
    }
}

// Files of several reads and of less than one, each read whole with a hook that
// keeps the runs and with one that doubles them.
TEST(InputFile, ReadsEveryByteAndHandsEachRunToTheHookInOrder)
{
    std::string large(700 * 1024 + 3, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 % 251);
    const TempFile largeFile(large);
    const TempFile smallFile("a\r\nb");
    for (const std::string& path : {largeFile.path(), smallFile.path()}) {
        const std::string expected = contentsOf(path);
        ASSERT_FALSE(expected.empty()) << path;

        TextBuffer text = leftOver();
        std::string seen;
        const FileResult kept = InputFile::readWhole(path, text, hookOf([&](TextBuffer& t, std::size_t chunkStart) {
            seen.append(t.view().substr(chunkStart));
            return true;
        }));
        ASSERT_TRUE(kept.ok()) << path << ": " << kept.reason;
        EXPECT_EQ(textOf(text), expected) << path;
        EXPECT_EQ(seen, expected) << path;
        // The kernel copies into whole pages fastest.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text.data()) % 4096, 0u) << path;

        const FileResult grown = InputFile::readWhole(path, text, hookOf(doubleEveryByte));
        ASSERT_TRUE(grown.ok()) << path << ": " << grown.reason;
        EXPECT_EQ(textOf(text), doubled(expected)) << path;

        // The same file again through its folder, in the buffer already used.
        const std::filesystem::path asPath = TempFolder::native(path);
        FolderHandle folder;
        ASSERT_TRUE(folder.open(TempFolder::utf8(asPath.parent_path()) + PathStyle::kSeparator).ok()) << path;
        const char* before = text.data();
        const FileResult again = InputFile::readWhole(folder, TempFolder::utf8(asPath.filename()), text);
        ASSERT_TRUE(again.ok()) << path << ": " << again.reason;
        EXPECT_EQ(textOf(text), expected) << path;
        EXPECT_EQ(text.data(), before) << path << ": the buffer is reused, not made anew";
    }
}

} // namespace
} // namespace kolvane
