// The output on Windows: refused when it is not a plain writable file (the
// shared rules are in the platform-free OutputFileTest).
#include "platform/files/OutputFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace kolvane {
namespace {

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

} // namespace
} // namespace kolvane
