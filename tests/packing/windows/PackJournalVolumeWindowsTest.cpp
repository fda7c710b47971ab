// The journal on Windows: its owner counts only on a volume that keeps owners
// (on FAT, exFAT and network shares, faked here since Wine mounts none, the
// lock alone decides), and another program's brief hold on it is waited for.
#include "packing/PackOperation.h"
#include "platform/files/windows/SystemQueries.h"
#include "platform/files/windows/VolumeTraits.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

// Every file owned by Everyone, as FAT and exFAT report them (Wine keeps the
// owner it gives, so the owner query is faked as well as the volume's flags).
class EveryoneOwnsAll : public SystemQueries {
public:
    EveryoneOwnsAll() { SystemQueries::replace(this); }
    ~EveryoneOwnsAll() override { SystemQueries::replace(nullptr); }
    EveryoneOwnsAll(const EveryoneOwnsAll&) = delete;
    EveryoneOwnsAll& operator=(const EveryoneOwnsAll&) = delete;

    FileResultOr<std::string> ownerOf(PlatformFile) const override { return std::string("S-1-1-0"); }
};

class FakeVolume {
public:
    explicit FakeVolume(VolumeTraits::Query query) { VolumeTraits::replaceForTests(query); }
    ~FakeVolume() { VolumeTraits::replaceForTests(nullptr); }
    FakeVolume(const FakeVolume&) = delete;
    FakeVolume& operator=(const FakeVolume&) = delete;
};

// With owners kept, a journal of another owner refuses the pack by name, and
// one this pack has just made is removed before it says so; where the volume
// keeps none, the lock alone decides and the pack runs.
TEST(PackJournalVolumeWindows, AJournalOwnedByEveryoneRefusesOnlyWhereOwnersAreKept)
{
    const EveryoneOwnsAll everyone;
    for (const bool keepsOwners : {true, false}) {
        for (const bool journalThere : {true, false}) {
            SCOPED_TRACE(std::string(keepsOwners ? "NTFS" : "FAT") + (journalThere ? ", journal there" : ""));
            TempFolder dir;
            dir.write("a.txt", "a\r\n");
            if (journalThere)
                dir.write("alldata-journal-txt", "");
            FakeVolume volume(keepsOwners ? +[](PlatformFile) { return true; } : +[](PlatformFile) { return false; });
            FakePackWindow window(dir.folderText());
            if (keepsOwners) {
                EXPECT_EQ(PackOperation::run(window), PackOutcome::JournalUnusable);
                EXPECT_EQ(window.messages, Names{"パックの記録ファイルを使えません: " + dir.file("alldata-journal-txt")
                                                 + "\n別のユーザーのファイルです"});
                EXPECT_FALSE(dir.exists("alldata.txt"));
                EXPECT_EQ(dir.exists("alldata-journal-txt"), journalThere);
            } else {
                EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
                EXPECT_EQ(dir.read("alldata.txt"), "a\r\n");
                EXPECT_FALSE(dir.exists("alldata-journal-txt"));
            }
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
