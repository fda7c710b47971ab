// The journal on Windows: its owner counts only on a volume that keeps owners
// (on FAT and exFAT, faked here since Wine mounts none, the lock alone
// decides), and on a server's share as the server owns files; a cloud file is
// the journal itself; the whole 128-bit file number; another program's brief
// hold on it is waited for.
#include "packing/PackJournalRecord.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/files/OutputFile.h"
#include "platform/files/windows/HandleInfo.h"
#include "platform/files/windows/SystemQueries.h"
#include "platform/files/windows/VolumeTraits.h"
#include "tests/packing/JournalRecords.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

constexpr const char* kUser = "S-1-5-21-1-2-3-1001";
constexpr const char* kServer = "S-1-5-21-9-9-9-1000";    // the account a NAS gives its clients' files
constexpr const char* kOtherUser = "S-1-5-21-9-9-9-1002"; // another account of that server
constexpr unsigned long kCloud = 0x9000701AUL;           // IO_REPARSE_TAG_CLOUD_7

std::uint64_t indexOf(const std::string& path)
{
    const HANDLE file = CreateFileW(TempFolder::native(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info {};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// A share whose server owns every file its clients make (Wine keeps the owner
// it gives, so the owner query is faked as well as the volume's flags), with
// chosen owners and reparse tags for single files, by their 64-bit index.
class ServerShare : public SystemQueries {
public:
    ServerShare() { SystemQueries::replace(this); }
    ~ServerShare() override { SystemQueries::replace(nullptr); }
    ServerShare(const ServerShare&) = delete;
    ServerShare& operator=(const ServerShare&) = delete;

    unsigned long reparseTag(PlatformFile file, unsigned long) const override
    {
        const auto found = tags.find(index(file));
        return found != tags.end() ? found->second : 0;
    }
    FileResultOr<std::string> ownerOf(PlatformFile file) const override
    {
        const auto found = owners.find(index(file));
        return found != owners.end() ? found->second : newFileOwner;
    }
    FileResultOr<Process> process() const override { return Process{kUser, kUser, {"S-1-1-0"}}; }

    std::string newFileOwner = kServer;
    std::map<std::uint64_t, std::string> owners;
    std::map<std::uint64_t, unsigned long> tags;

private:
    static std::uint64_t index(PlatformFile file)
    {
        BY_HANDLE_FILE_INFORMATION info {};
        GetFileInformationByHandle(file, &info);
        return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    }
};

class FakeVolume {
public:
    explicit FakeVolume(VolumeTraits::Query query) { VolumeTraits::replaceForTests(query); }
    ~FakeVolume() { VolumeTraits::replaceForTests(nullptr); }
    FakeVolume(const FakeVolume&) = delete;
    FakeVolume& operator=(const FakeVolume&) = delete;
};

// On a share whose server owns what its clients make (Samba, a Windows file
// server), the journal a pack makes is its own by the making, and one left
// there is judged by the owner the server gives a file made there now: the
// server's account packs, another account's journal refuses by name. Where the
// volume keeps no owners (FAT, exFAT) the lock alone decides.
TEST(PackJournalVolumeWindows, OnAServersShareTheJournalIsJudgedByWhatTheServerMakesOurs)
{
    struct Case {
        const char* what;
        bool keepsOwners;
        const char* journalOwner; // a journal left there, and its owner; none: no journal
        bool packs;
    };
    const Case cases[] = {
        {"share, no journal", true, nullptr, true},
        {"share, a journal of the server's account", true, kServer, true},
        {"share, a journal of another account", true, kOtherUser, false},
        {"share, a journal of ours", true, kUser, true},
        {"FAT, a journal of another account", false, kOtherUser, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerShare share;
        TempFolder dir;
        dir.write("a.txt", "a\r\n");
        if (c.journalOwner != nullptr) {
            dir.write("alldata-journal-txt", "");
            share.owners[indexOf(dir.file("alldata-journal-txt"))] = c.journalOwner;
        }
        FakeVolume volume(c.keepsOwners ? +[](PlatformFile) { return true; } : +[](PlatformFile) { return false; });
        FakePackWindow window(dir.folderText());
        if (c.packs) {
            EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
            EXPECT_EQ(window.messages, Names{"パック完了"});
            EXPECT_EQ(dir.read("alldata.txt"), "a\r\n");
            EXPECT_FALSE(dir.exists("alldata-journal-txt"));
        } else {
            EXPECT_EQ(PackOperation::run(window), PackOutcome::JournalUnusable);
            EXPECT_EQ(window.messages, Names{"パックの記録ファイルを使えません: " + dir.file("alldata-journal-txt")
                                             + "\n別のユーザーのファイルです"});
            EXPECT_FALSE(dir.exists("alldata.txt"));
            EXPECT_TRUE(dir.exists("alldata-journal-txt"));
        }
        // The probe the server was asked with is gone again.
        for (const auto& entry : std::filesystem::directory_iterator(dir.root()))
            EXPECT_NE(entry.path().filename().wstring().rfind(L".kolvane-owner", 0), 0u) << entry.path();
    }
}

const std::string kOld = "kept\r\n";

// What a pack killed in its second append ("b\r\n" after "a\r\n") leaves: the
// output with both appends and the journal that tells the second.
void leaveKilledPack(const TempFolder& dir)
{
    dir.write("alldata.txt", kOld + "a\r\nb\r\n");
    JournalRecords::write(dir, JournalRecords::cutOff(dir, true, kOld.size(), "a\r\nb\r\n", 3, 6));
}

// A killed pack's journal that OneDrive has since uploaded carries a cloud tag:
// it is the journal itself, and the output is put back; a link at the
// journal's name is never followed.
TEST(PackJournalVolumeWindows, AJournalThatIsACloudFileIsUsedAndALinkIsRefused)
{
    struct Case {
        const char* what;
        unsigned long tag;
        const char* output; // after the refresh
        const char* message; // the one message, before the output's path; none: none
    };
    const Case cases[] = {
        {"cloud file", kCloud, "kept\r\n", "前回中断されたパックを元に戻しました: "},
        {"symbolic link", IO_REPARSE_TAG_SYMLINK, "kept\r\na\r\nb\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerShare queries;
        TempFolder dir;
        leaveKilledPack(dir);
        queries.tags[indexOf(dir.file("alldata-journal-txt"))] = c.tag;
        FakePackWindow window(dir.folderText());
        window.extension = "txt";
        RefreshCommand::re_select_Click(window);
        EXPECT_EQ(dir.read("alldata.txt"), c.output);
        if (c.message != nullptr) {
            EXPECT_EQ(window.messages, Names{std::string(c.message) + dir.file("alldata.txt")});
        } else {
            EXPECT_EQ(window.messages, Names{});
        }
        EXPECT_EQ(dir.exists("alldata-journal-txt"), c.tag != kCloud);
    }
}

// ReFS and Dev Drive number files with 128 bits: the journal keeps all of them,
// so the output is still known there. A number of all zeros or all ones is no
// number, and the 64-bit one is used.
TEST(PackJournalVolumeWindows, TheWhole128BitFileNumberIdentifiesTheOutput)
{
    struct Case {
        const char* what;
        std::uint64_t high;  // the high half the fake gives; the low half is the real index
        bool real;           // else all zeros or all ones
    };
    static std::uint64_t gHigh = 0;
    static bool gReal = true;
    const Case cases[] = {
        {"ReFS", 0x5EF5000000000001ULL, true},
        {"all zeros", 0, false},
        {"all ones", ~0ULL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gHigh = c.high;
        gReal = c.real;
        HandleInfo::replaceIdQueryForTests([](void* handle, std::uint64_t& volume, unsigned char (&id)[16]) {
            BY_HANDLE_FILE_INFORMATION info {};
            if (!GetFileInformationByHandle(handle, &info))
                return false;
            volume = info.dwVolumeSerialNumber;
            const std::uint64_t low = gReal
                ? (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow
                : gHigh;
            std::memcpy(id, &low, 8);
            std::memcpy(id + 8, &gHigh, 8);
            return true;
        });
        TempFolder dir;
        leaveKilledPack(dir);
        const FileResultOr<FileState> now = OutputFile::state(dir.file("alldata.txt"));
        ASSERT_TRUE(now.ok());
        EXPECT_EQ(now->identity.fileHigh, c.real ? c.high : 0u);
        EXPECT_EQ(now->identity.file, indexOf(dir.file("alldata.txt")));
        FakePackWindow window(dir.folderText());
        RefreshCommand::re_select_Click(window);
        HandleInfo::replaceIdQueryForTests(nullptr);
        EXPECT_EQ(dir.read("alldata.txt"), kOld);
        EXPECT_EQ(window.messages, Names{"前回中断されたパックを元に戻しました: " + dir.file("alldata.txt")});
        EXPECT_FALSE(dir.exists("alldata-journal-txt"));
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
