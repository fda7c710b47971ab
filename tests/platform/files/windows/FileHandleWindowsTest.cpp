// The primitives a file kept beside the output needs: identity, a lock that a
// second holder cannot take and that closing releases, and durable writes.
#include "platform/files/windows/FileHandle.h"
#include "platform/files/windows/FileIdentity.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace kolvane {
namespace {

FileHandle openShared(const std::string& path)
{
    return FileHandle(CreateFileW(longForm(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(FileHandleWindows, OneExclusiveLockAtATimeReleasedByClosing)
{
    TempFolder dir;
    FileHandle first = openShared(dir.file("alldata.txt.lock"));
    FileHandle second = openShared(dir.file("alldata.txt.lock"));
    ASSERT_TRUE(first.valid() && second.valid());

    ASSERT_TRUE(first.lockExclusiveNow()) << GetLastError();
    EXPECT_FALSE(second.lockExclusiveNow());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));

    DWORD written = 0;
    ASSERT_TRUE(WriteFile(first.get(), "journal", 7, &written, nullptr));
    EXPECT_TRUE(first.flush()) << GetLastError();
    ASSERT_TRUE(first.close());
    EXPECT_TRUE(second.lockExclusiveNow()) << GetLastError();
    EXPECT_EQ(dir.read("alldata.txt.lock"), "journal");
}

TEST(FileHandleWindows, IdentityIsTheSameForEveryHandleAndNameOfOneFile)
{
    TempFolder dir;
    dir.write("a.txt", "12345");
    dir.write("b.txt", "x");
    FileHandle a1 = openShared(dir.file("a.txt"));
    FileHandle a2 = openShared(dir.file("a.txt"));
    FileHandle b = openShared(dir.file("b.txt"));
    FileIdentity first, second, other;
    ASSERT_TRUE(FileIdentity::of(a1.get(), first).ok);
    ASSERT_TRUE(FileIdentity::of(a2.get(), second).ok);
    ASSERT_TRUE(FileIdentity::of(b.get(), other).ok);
    EXPECT_TRUE(first.sameFileAs(second.volume, second.index));
    EXPECT_FALSE(first.sameFileAs(other.volume, other.index));
    EXPECT_TRUE(first.isPlainFile());
    EXPECT_EQ(first.size, 5u);
}

} // namespace
} // namespace kolvane
