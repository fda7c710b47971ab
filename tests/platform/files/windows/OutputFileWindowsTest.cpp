// The output on Windows: appended to, made only when absent, refused when it is
// not a plain file, and put back on the file whose identity was checked.
#include "platform/files/OutputFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

namespace kolvane {
namespace {

TEST(OutputFileWindows, AppendsAndPutsBackWhatWasThereOrDeletesWhatItMade)
{
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "existed" : "made by the pack");
        TempFolder dir;
        const std::string name = "\xe8\xa1\xa8\\alldata.txt"; // in the folder 表
        dir.makeFolder("\xe8\xa1\xa8");
        if (existed)
            dir.write(name, "kept\r\n");
        OutputFile output(dir.file(name));
        ASSERT_TRUE(output.append("a\r\n").ok);
        const FileResult second = output.append("b\r\n");
        ASSERT_TRUE(second.ok) << second.reason;
        EXPECT_EQ(dir.read(name), existed ? "kept\r\na\r\nb\r\n" : "a\r\nb\r\n");

        const FileResult restored = output.restore();
        ASSERT_TRUE(restored.ok) << restored.reason;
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
        OutputFile output(dir.file(c.name));
        const FileResult result = output.append("x");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(result.reason.empty());
        EXPECT_TRUE(output.restore().ok) << "nothing was opened, so nothing to put back";
    }
    setAttributes(dir.file("readonly.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dir.read("readonly.txt"), "kept");
}

// Another file put in the output's place between two appends is neither written
// to nor truncated nor deleted.
TEST(OutputFileWindows, AFileInItsPlaceIsLeftAlone)
{
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "existed" : "made by the pack");
        TempFolder dir;
        if (existed)
            dir.write("alldata.txt", "kept\r\n");
        OutputFile output(dir.file("alldata.txt"));
        ASSERT_TRUE(output.append("a\r\n").ok);
        std::filesystem::rename(TempFolder::native(dir.file("alldata.txt")), TempFolder::native(dir.file("moved")));
        dir.write("alldata.txt", "theirs\r\n");

        const FileResult second = output.append("b\r\n");
        EXPECT_FALSE(second.ok);
        EXPECT_EQ(second.error, FileError::Replaced);
        EXPECT_TRUE(output.restore().ok);
        EXPECT_EQ(dir.read("alldata.txt"), "theirs\r\n");
    }
}

} // namespace
} // namespace kolvane
