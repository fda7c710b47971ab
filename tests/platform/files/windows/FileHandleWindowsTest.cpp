// The primitives a file kept beside the output needs: identity, a lock that a
// second holder cannot take and that closing releases, and durable writes.
#include "platform/files/JournalFile.h"
#include "platform/files/windows/FileHandle.h"
#include "platform/files/windows/HandleInfo.h"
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
    HandleInfo first, second, other;
    ASSERT_TRUE(HandleInfo::of(a1.get(), first).ok());
    ASSERT_TRUE(HandleInfo::of(a2.get(), second).ok());
    ASSERT_TRUE(HandleInfo::of(b.get(), other).ok());
    EXPECT_TRUE(first.sameFileAs(second.volume, second.index));
    EXPECT_FALSE(first.sameFileAs(other.volume, other.index));
    EXPECT_TRUE(first.isPlainFile());
    EXPECT_EQ(first.size, 5u);
}

// The journal: one holder at a time, what it writes read back whole, and once
// removed its name is free for a fresh journal at once.
TEST(JournalFileWindows, OneHolderItsBytesAndAFreshJournalAfterRemoval)
{
    TempFolder dir;
    const std::string path = dir.file("alldata-journal-txt");
    JournalFile first, second;
    JournalFile::Lock lock = JournalFile::Lock::HeldByOther;
    ASSERT_TRUE(first.open(path, false, lock).error == FileError::NotFound) << "not made without create";
    ASSERT_TRUE(first.open(path, true, lock).ok());
    ASSERT_EQ(lock, JournalFile::Lock::Held);
    ASSERT_TRUE(second.open(path, true, lock).ok());
    EXPECT_EQ(lock, JournalFile::Lock::HeldByOther);
    EXPECT_FALSE(second.isOpen());

    ASSERT_TRUE(first.writeDurably("a longer record\n").ok());
    ASSERT_TRUE(first.writeDurably("record\n").ok());
    std::string bytes;
    ASSERT_TRUE(first.read(bytes).ok());
    EXPECT_EQ(bytes, "record\n") << "replaced whole, nothing of the longer one left";

    ASSERT_TRUE(first.remove().ok());
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
    ASSERT_TRUE(second.open(path, true, lock).ok());
    EXPECT_EQ(lock, JournalFile::Lock::Held);
    ASSERT_TRUE(second.read(bytes).ok());
    EXPECT_EQ(bytes, "");

    dir.makeFolder("alldata-journal-csv");
    EXPECT_FALSE(first.open(dir.file("alldata-journal-csv"), true, lock).ok());
}

} // namespace
} // namespace kolvane
