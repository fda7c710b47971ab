// The primitives a file kept beside the output needs: identity, a lock that a
// second holder cannot take and that closing releases, and durable writes.
#include "platform/files/JournalFile.h"
#include "platform/files/FileHandle.h"
#include "platform/files/windows/HandleCalls.h"
#include "platform/files/windows/HandleInfo.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace kolvane {
namespace {

// Opens the file, creating it if absent, and shares it for reading, writing and deleting. Several
// handles to one file can therefore be open at once, and a refusal in a test comes from the lock,
// not from the open. A failed open shows only in valid().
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

    ASSERT_TRUE(HandleCalls::lockExclusiveNow(first.get())) << GetLastError();
    // Both handles belong to this process, so the refusal shows that the lock goes by handle, not
    // by process.
    EXPECT_FALSE(HandleCalls::lockExclusiveNow(second.get()));
    // Read straight after the refused call, since a later system call may overwrite the thread's
    // last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));

    DWORD written = 0;
    ASSERT_TRUE(WriteFile(first.get(), "journal", 7, &written, nullptr));
    EXPECT_TRUE(HandleCalls::flush(first.get())) << GetLastError();
    // No unlock comes first: closing alone has to free the lock for second, whose handle stayed
    // open since the refusal.
    ASSERT_TRUE(first.close());
    EXPECT_TRUE(HandleCalls::lockExclusiveNow(second.get())) << GetLastError();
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
    // The handles a1 and a2 come from separate opens, so their match cannot rest on a shared
    // handle value; b lies in the same folder, so the volume alone must not count as identity.
    HandleInfo first, second, other;
    ASSERT_TRUE(HandleInfo::of(a1.get(), first).ok());
    ASSERT_TRUE(HandleInfo::of(a2.get(), second).ok());
    ASSERT_TRUE(HandleInfo::of(b.get(), other).ok());
    EXPECT_TRUE(first.sameFileAs(second));
    EXPECT_FALSE(first.sameFileAs(other));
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
    using Lock = JournalFile::Lock;
    constexpr auto kCreate = JournalFile::Absent::Create;
    // This has to come before the first open with kCreate, which makes the file.
    ASSERT_TRUE(first.open(path, JournalFile::Absent::Fail).result().error == FileError::NotFound)
        << "not made without create";
    FileResultOr<Lock> lock = first.open(path, kCreate);
    ASSERT_TRUE(lock.ok());
    ASSERT_EQ(*lock, Lock::Held);
    // A journal held elsewhere is no error: the result is ok and the value says HeldByOther. A
    // caller must check both before using the journal, which stays closed in that case.
    lock = second.open(path, kCreate);
    ASSERT_TRUE(lock.ok());
    EXPECT_EQ(*lock, Lock::HeldByOther);
    EXPECT_FALSE(second.isOpen());

    ASSERT_TRUE(first.writeDurably("a longer record\n").ok());
    // The second record is 7 bytes against 16 for the first; written over it without cutting the
    // file, it would read back as "record\n" followed by the old "r record\n".
    ASSERT_TRUE(first.writeDurably("record\n").ok());
    FileResultOr<std::string> bytes = first.read(4096);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, "record\n") << "replaced whole, nothing of the longer one left";

    ASSERT_TRUE(first.remove().ok());
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
    // The object refused earlier can be opened again, and gets the lock now that first has let go.
    lock = second.open(path, kCreate);
    ASSERT_TRUE(lock.ok());
    EXPECT_EQ(*lock, Lock::Held);
    // An empty journal reads as ok with no bytes, which also shows that the old record went with
    // the removed file.
    bytes = second.read(4096);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, "");

    // A folder under the journal's name makes open fail outright, unlike a journal that another
    // holder has.
    dir.makeFolder("alldata-journal-csv");
    EXPECT_FALSE(first.open(dir.file("alldata-journal-csv"), kCreate).ok());
}

} // namespace
} // namespace kolvane
