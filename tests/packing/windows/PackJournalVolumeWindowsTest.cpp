// The journal on Windows: its owner counts only on a volume that keeps owners
// (on FAT, exFAT and network shares, faked here since Wine mounts none, the
// lock alone decides), and another program's brief hold on it is waited for.
#include "packing/PackOperation.h"
#include "platform/files/windows/VolumeTraits.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <string>
#include <thread>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

// Gives the file at path to Everyone, as FAT reports every file; false where the system refuses.
bool giveToEveryone(const std::string& path)
{
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone))
        return false;
    const HANDLE file = CreateFileW(TempFolder::native(path).c_str(), WRITE_OWNER | READ_CONTROL,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    bool given = false;
    if (file != INVALID_HANDLE_VALUE) {
        // Read back: Wine takes the call and keeps the owner it had.
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        given = SetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, everyone, nullptr, nullptr, nullptr)
                == ERROR_SUCCESS
            && GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                               &descriptor)
                == ERROR_SUCCESS
            && EqualSid(owner, everyone);
        LocalFree(descriptor);
        CloseHandle(file);
    }
    FreeSid(everyone);
    return given;
}

class FakeVolume {
public:
    explicit FakeVolume(VolumeTraits::Query query) { VolumeTraits::replaceForTests(query); }
    ~FakeVolume() { VolumeTraits::replaceForTests(nullptr); }
    FakeVolume(const FakeVolume&) = delete;
    FakeVolume& operator=(const FakeVolume&) = delete;
};

TEST(PackJournalVolumeWindows, AJournalOwnedByEveryoneRefusesOnlyWhereOwnersAreKept)
{
    for (const bool keepsOwners : {true, false}) {
        SCOPED_TRACE(keepsOwners ? "NTFS" : "FAT");
        TempFolder dir;
        dir.write("a.txt", "a\r\n");
        dir.write("alldata-journal-txt", "");
        if (!giveToEveryone(dir.file("alldata-journal-txt")))
            GTEST_SKIP() << "this system does not let a file's owner be set";
        FakeVolume volume(keepsOwners ? +[](PlatformFile) { return true; } : +[](PlatformFile) { return false; });
        FakePackWindow window(dir.folderText());
        if (keepsOwners) {
            EXPECT_EQ(PackOperation::run(window), PackOutcome::JournalUnusable);
            EXPECT_EQ(window.messages, Names{"パックの記録ファイルを使えません: " + dir.file("alldata-journal-txt")
                                             + "\n別のユーザーのファイルです"});
            EXPECT_FALSE(dir.exists("alldata.txt"));
            EXPECT_TRUE(dir.exists("alldata-journal-txt"));
        } else {
            EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
            EXPECT_EQ(dir.read("alldata.txt"), "a\r\n");
            EXPECT_FALSE(dir.exists("alldata-journal-txt"));
        }
    }
}

// A journal another program holds without sharing for a moment (a scanner, the
// indexer) is waited for, and the pack goes on.
TEST(PackJournalVolumeWindows, AJournalHeldWithoutSharingForAMomentIsWaitedFor)
{
    TempFolder dir;
    dir.write("a.txt", "a\r\n");
    dir.write("alldata-journal-txt", "");
    const HANDLE held = CreateFileW(TempFolder::native(dir.file("alldata-journal-txt")).c_str(), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
        Sleep(300);
        CloseHandle(held);
    });
    FakePackWindow window(dir.folderText());
    const PackOutcome outcome = PackOperation::run(window);
    release.join();
    EXPECT_EQ(outcome, PackOutcome::Done) << (window.messages.empty() ? "" : window.messages.back());
    EXPECT_EQ(dir.read("alldata.txt"), "a\r\n");
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
}

} // namespace
} // namespace kolvane
