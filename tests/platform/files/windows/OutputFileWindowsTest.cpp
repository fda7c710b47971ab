// The output on Windows: made only when absent, appended to only while it is
// exactly as expected, refused when it is not a plain file, and cut back or
// removed only when it is still the file, and the size, that was expected.
#include "platform/files/OutputFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

namespace kolvane {
namespace {

TEST(OutputFileWindows, AppendsAndPutsBackWhatWasThereOrRemovesWhatItMade)
{
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "existed" : "made by the pack");
        TempFolder dir;
        const std::string name = "\xe8\xa1\xa8\\alldata.txt"; // in the folder 表
        dir.makeFolder("\xe8\xa1\xa8");
        if (existed)
            dir.write(name, "kept\r\n");
        const FileResultOr<OutputFile::Prepared> prepared = OutputFile::prepare(dir.file(name));
        ASSERT_TRUE(prepared.ok());
        EXPECT_EQ(prepared->origin, existed ? OutputFile::Origin::Found : OutputFile::Origin::Created);
        const FileState before = prepared->state;
        EXPECT_EQ(before.size, existed ? 6u : 0u);
        const OutputFile::Appended first = OutputFile::append(dir.file(name), "a\r\n", before);
        ASSERT_TRUE(first.result.ok());
        const OutputFile::Appended appended = OutputFile::append(dir.file(name), "b\r\n", first.after);
        ASSERT_TRUE(appended.result.ok()) << appended.result.reason;
        const FileState second = appended.after;
        EXPECT_EQ(second.size, before.size + 6);
        EXPECT_EQ(second.identity, before.identity);
        EXPECT_EQ(dir.read(name), existed ? "kept\r\na\r\nb\r\n" : "a\r\nb\r\n");
        ASSERT_TRUE(OutputFile::sync(dir.file(name), second.identity).ok());

        const FileResult restored = existed ? OutputFile::truncate(dir.file(name), second, OutputFile::SizeCheck::Exact, before.size)
                                            : OutputFile::remove(dir.file(name), second, OutputFile::SizeCheck::Exact);
        ASSERT_TRUE(restored.ok()) << restored.reason;
        if (existed) {
            EXPECT_EQ(dir.read(name), "kept\r\n");
        } else {
            EXPECT_FALSE(dir.exists(name));
        }
    }
}

TEST(OutputFileWindows, RefusesWhatIsNotAPlainWritableFile)
{
    TempFolder dir;
    dir.makeFolder("folder.txt");
    dir.write("readonly.txt", "kept");
    ASSERT_TRUE(setAttributes(dir.file("readonly.txt"), FILE_ATTRIBUTE_READONLY));
    struct Case {
        const char* what;
        std::string name;
        FileError error;
    };
    const Case cases[] = {
        {"a folder", "folder.txt", FileError::IsFolder},
        {"read-only", "readonly.txt", FileError::AccessDenied},
        {"in a missing folder", "gone\\alldata.txt", FileError::NotFound},
    };
    // Wine keeps the read-only attribute as the file's mode bits, which root (as in
    // CI) writes through; Windows refuses. Where the system lets a writer in, that row says nothing.
    HANDLE probe = CreateFileW(longForm(dir.file("readonly.txt")).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool readOnlyHolds = probe == INVALID_HANDLE_VALUE;
    if (!readOnlyHolds)
        CloseHandle(probe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.error == FileError::AccessDenied && !readOnlyHolds)
            continue;
        const FileResultOr<OutputFile::Prepared> prepared = OutputFile::prepare(dir.file(c.name));
        const FileResult& result = prepared.result();
        EXPECT_FALSE(prepared.ok());
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_EQ(OutputFile::state(dir.file("folder.txt")).result().error, FileError::IsFolder);
    EXPECT_EQ(OutputFile::state(dir.file("missing.txt")).result().error, FileError::NotFound);
    setAttributes(dir.file("readonly.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dir.read("readonly.txt"), "kept");
}

// Another file put in the output's place, or bytes another program appended,
// are neither written after nor cut nor removed.
TEST(OutputFileWindows, AnotherFileOrAnotherWritersBytesAreLeftAlone)
{
    for (const bool replaced : {true, false}) {
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(std::string(replaced ? "replaced" : "appended to by another") +
                         (existed ? ", existed" : ", made by the pack"));
            TempFolder dir;
            if (existed)
                dir.write("alldata.txt", "kept\r\n");
            const FileResultOr<OutputFile::Prepared> prepared = OutputFile::prepare(dir.file("alldata.txt"));
            ASSERT_TRUE(prepared.ok());
            const FileState before = prepared->state;
            const OutputFile::Appended first = OutputFile::append(dir.file("alldata.txt"), "a\r\n", before);
            ASSERT_TRUE(first.result.ok());
            const FileState after = first.after;
            std::string theirs;
            if (replaced) {
                // Moved away, not deleted: a deleted file's number may be given to
                // the next new file (Wine's file index is the Unix inode).
                std::filesystem::rename(TempFolder::native(dir.file("alldata.txt")),
                                        TempFolder::native(dir.file("moved")));
                theirs = "theirs\r\n";
                dir.write("alldata.txt", theirs);
            } else {
                theirs = dir.read("alldata.txt") + "other\r\n";
                dir.write("alldata.txt", theirs);
            }
            const FileError expected = replaced ? FileError::Replaced : FileError::ChangedByOther;

            constexpr auto kExact = OutputFile::SizeCheck::Exact;
            EXPECT_EQ(OutputFile::append(dir.file("alldata.txt"), "b\r\n", after).result.error, expected);
            EXPECT_EQ(OutputFile::truncate(dir.file("alldata.txt"), after, kExact, before.size).error, expected);
            EXPECT_EQ(OutputFile::remove(dir.file("alldata.txt"), after, kExact).error, expected);
            EXPECT_EQ(dir.read("alldata.txt"), theirs);
        }
    }
}

} // namespace
} // namespace kolvane
