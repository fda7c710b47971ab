// Reading an input on Windows: every byte, under any name NTFS can hold; other
// programs may go on writing it meanwhile, and one that holds it without sharing,
// a folder or a missing file each fail with their kind and the system's text.
#include "platform/files/InputFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>

using namespace std::string_literals;

namespace kolvane {
namespace {

TEST(InputFileWindows, ReadsEveryByteUnderAnyNameWhileAnotherProgramWritesIt)
{
    TempFolder dir;
    // Shift_JIS text with a lone LF, a lone CR and a NUL: nothing is changed on the way in.
    const std::string bytes = "\x95\x5c\x83\x5c\x94\x5c\r\n\x82\xa0\n\r\0end"s;
    for (const char* name : {"a.txt", "\xe8\xa1\xa8.txt", "\xf0\x9f\x98\x80.txt", "with space.txt"}) {
        SCOPED_TRACE(name);
        dir.write(name, bytes);
        HANDLE writer = CreateFileW(longForm(dir.file(name)).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        TextBuffer text;
        const FileResult result = InputFile::readWhole(dir.file(name), text);
        CloseHandle(writer);
        ASSERT_TRUE(result.ok()) << result.reason;
        EXPECT_EQ(std::string(text.view()), bytes);
    }
}

TEST(InputFileWindows, FailuresKeepTheirKindAndTheSystemsText)
{
    TempFolder dir;
    dir.write("held.txt", "x");
    dir.makeFolder("folder.txt");
    HeldFile held(dir.file("held.txt"));
    ASSERT_TRUE(held.held());
    struct Case {
        const char* what;
        std::string path;
        FileError error;
        unsigned long systemError;
    };
    const Case cases[] = {
        {"held without sharing", dir.file("held.txt"), FileError::BusyOrLocked, ERROR_SHARING_VIOLATION},
        {"a folder", dir.file("folder.txt"), FileError::IsFolder, ERROR_ACCESS_DENIED},
        {"missing", dir.file("missing.txt"), FileError::NotFound, ERROR_FILE_NOT_FOUND},
        {"missing folder", dir.file("gone\\a.txt"), FileError::NotFound, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextBuffer text;
        const FileResult result = InputFile::readWhole(c.path, text);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.systemError, static_cast<int>(c.systemError));
        EXPECT_FALSE(result.reason.empty());
        EXPECT_EQ(result.reason.find("Windows error"), std::string::npos) << result.reason;
        EXPECT_TRUE(text.empty());
    }
}

// The stop is asked after every read, so a large (or growing) file is left part
// way, and nothing of it is kept.
TEST(InputFileWindows, AStopIsSeenAfterTheReadInHand)
{
    TempFolder dir;
    dir.write("big.txt", std::string(3 * 256 * 1024 + 1, 'g'));
    for (const int stopAt : {1, 2}) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        TextBuffer text;
        ASSERT_TRUE(text.reserve(16));
        std::memcpy(text.data(), "left over", 9);
        text.setSize(9);
        const FileResult result =
            InputFile::readWhole(dir.file("big.txt"), text, {}, [&asked, stopAt] { return ++asked == stopAt; });
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, FileError::Stopped);
        EXPECT_EQ(asked, stopAt) << "no read after the one the stop came in";
        EXPECT_TRUE(text.empty());
    }
    int asked = 0;
    TextBuffer text;
    ASSERT_TRUE(InputFile::readWhole(dir.file("big.txt"), text, {}, [&asked] { return ++asked < 0; }).ok());
    EXPECT_EQ(text.size(), 3u * 256 * 1024 + 1);
    EXPECT_GE(asked, 4) << "asked after each of the reads";
}

} // namespace
} // namespace kolvane
