// All or nothing on Windows: a file another program holds without sharing fails
// the pack with its name and the reason, and every output is put back:
// truncated to its old size, or deleted when this pack made it, and only when it
// is still the file, and the size, this pack's last append left.
#include "packing/PackJournal.h"
#include "packing/PackWording.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/files/FileResult.h"
#include "tests/support/windows/WindowsFixture.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

const PackWording& kWording = PackWording::window();
const FileResult kSharing = FileResult::failure(ERROR_SHARING_VIOLATION);

struct HeldCase {
    const char* name;        // the test's name
    bool outputExisted;      // alldata.txt holds "kept\r\n" before the pack
    const char* held;        // the file held open without sharing
    int heldAtPump;          // from this event pump on (the pack reads the next file after it)
    PackOutcome outcome;
    bool outputHeld;         // the held file is the output
};

// Named in the test's name already; printed by name too.
void PrintTo(const HeldCase& c, std::ostream* out)
{
    *out << c.name;
}

class PackOperationWindows : public testing::TestWithParam<HeldCase> {};

TEST_P(PackOperationWindows, AFileHeldWithoutSharingFailsThePackAndTheOutputIsPutBack)
{
    const HeldCase& c = GetParam();
    TempFolder d;
    d.write("a.txt", "a\r\n");
    d.write("b.txt", "b\r\n");
    d.write("c.txt", "c\r\n");
    if (c.outputExisted)
        d.write("alldata.txt", "kept\r\n");
    FakePackWindow w(d.folderText());
    std::optional<HeldFile> held;
    w.onPump = [&](FakePackWindow&, int pump) {
        if (pump == c.heldAtPump)
            held.emplace(d.file(c.held));
    };

    EXPECT_EQ(PackOperation::run(w), c.outcome);
    ASSERT_TRUE(held && held->held());
    held.reset();

    if (!c.outputHeld) {
        EXPECT_EQ(w.messages, Names{kWording.inputUnreadable(c.held, kSharing, "txt")});
        if (c.outputExisted) {
            EXPECT_EQ(d.read("alldata.txt"), "kept\r\n");
        } else {
            EXPECT_FALSE(d.exists("alldata.txt"));
        }
    } else {
        // While the holder has it, the output cannot be put back either, and the
        // message says so rather than "unchanged".
        const std::string path = d.file("alldata.txt");
        EXPECT_EQ(w.messages, Names{kWording.failedAndNotRestored(kWording.outputUnwritable(path, kSharing, "txt"),
                                                                  kWording.restoreFailed(path, kSharing))});
        EXPECT_EQ(d.read("alldata.txt"), "kept\r\na\r\n");
        // The journal stays for a reason that passes: once the holder lets go,
        // the next refresh puts the output back and says so.
        ASSERT_TRUE(d.exists("alldata-journal-txt"));
        w.messages.clear();
        RefreshCommand::re_select_Click(w);
        EXPECT_EQ(w.messages, Names{kWording.recovered(path)});
        EXPECT_EQ(d.read("alldata.txt"), "kept\r\n");
    }
    EXPECT_FALSE(d.exists("alldata-journal-txt"));
    EXPECT_FALSE(w.busy);
}

INSTANTIATE_TEST_SUITE_P(
    Sharing, PackOperationWindows,
    testing::Values(
        // a.txt, alldata.txt, b.txt, c.txt: b.txt is read after the second pump.
        HeldCase{"input_held_output_existed", true, "b.txt", 2, PackOutcome::ReadFailed, false},
        // a.txt, b.txt, c.txt: the output is made after the first pump, b.txt read next.
        HeldCase{"input_held_output_new", false, "b.txt", 1, PackOutcome::ReadFailed, false}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST(PackOperationWindowsReasons, SharingViolationIsToldInTheSystemsOwnWords)
{
    const std::string& text = kSharing.reason;
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("Windows error"), std::string::npos) << text;
    EXPECT_NE(text.back(), '\n');
    // Under a Japanese system (the tests run with ANSI code page 932) the text is Japanese.
    if (GetACP() == 932) {
        EXPECT_EQ(text, "共有違反です。");
    }
}

// The output is held from its first append to the end of the pack, shared for
// reading alone: another program can neither hold it, write to it, move it away
// nor delete it meanwhile (a sharing violation), and the pack ends whole. Once
// the pack is over, it can.
TEST(PackOperationWindowsReasons, TheOutputIsHeldAgainstOtherProgramsForThePack)
{
    struct Attempt {
        const char* name;
        std::function<DWORD(const std::wstring& path)> tryIt; // the error it met, 0 when it succeeded
    };
    const auto opened = [](const std::wstring& path, DWORD access, DWORD sharing) -> DWORD {
        HANDLE other = CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (other == INVALID_HANDLE_VALUE)
            return GetLastError();
        CloseHandle(other);
        return 0;
    };
    const std::vector<Attempt> attempts = {
        {"held without sharing", [&](const std::wstring& path) { return opened(path, GENERIC_READ, 0); }},
        {"appended to", [&](const std::wstring& path) { return opened(path, FILE_APPEND_DATA, FILE_SHARE_READ); }},
        {"moved away",
         [](const std::wstring& path) {
             return MoveFileExW(path.c_str(), (path + L".moved").c_str(), 0) ? DWORD{0} : GetLastError();
         }},
        {"deleted", [](const std::wstring& path) { return DeleteFileW(path.c_str()) ? DWORD{0} : GetLastError(); }},
    };
    for (const Attempt& attempt : attempts) {
        TempFolder d;
        d.write("a.txt", "a\r\n");
        d.write("b.txt", "b\r\n");
        d.write("alldata.txt", "kept\r\n");
        const std::wstring output = longForm(d.file("alldata.txt"));
        FakePackWindow w(d.folderText());
        DWORD during = 0;
        // a.txt, alldata.txt, b.txt: a.txt is in after the first pump.
        w.onPump = [&](FakePackWindow&, int pump) {
            if (pump == 2)
                during = attempt.tryIt(output);
        };
        EXPECT_EQ(PackOperation::run(w), PackOutcome::Done) << attempt.name;
        EXPECT_EQ(during, static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << attempt.name;
        EXPECT_EQ(d.read("alldata.txt"), "kept\r\na\r\nkept\r\na\r\nb\r\n") << attempt.name;
        EXPECT_EQ(attempt.tryIt(output), DWORD{0}) << attempt.name << ", after the pack";
    }
}

// Packed whole where the path passes MAX_PATH, and under a name with 0x5C trail bytes.
TEST(PackOperationWindowsReasons, PacksBeyondMaxPathAndUnderJapaneseNames)
{
    TempFolder d;
    std::string deep = d.path() + "\\\xe8\xa1\xa8\xe3\x82\xbd\xe8\x83\xbd"; // 表ソ能
    ASSERT_TRUE(CreateDirectoryW(longForm(deep).c_str(), nullptr));
    while (deep.size() < 300) {
        deep += "\\" + std::string(40, 'd');
        ASSERT_TRUE(CreateDirectoryW(longForm(deep).c_str(), nullptr)) << GetLastError();
    }
    for (const char* name : {"a.txt", "\xe8\xa1\xa8.txt"}) {
        HANDLE file = CreateFileW(longForm(deep + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, "x\n", 2, &written, nullptr);
        CloseHandle(file);
    }
    FakePackWindow w(deep + "\\");
    EXPECT_EQ(PackOperation::run(w), PackOutcome::Done);
    EXPECT_EQ(w.messages, Names{"パック完了"});
    HANDLE out = CreateFileW(longForm(deep + "\\alldata.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    char bytes[64] = {};
    DWORD got = 0;
    ReadFile(out, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(out);
    EXPECT_EQ(std::string(bytes, got), "x\n\r\nx\n\r\n");
}

// The root of the current drive is a folder like any other: "C:\\" chosen
// while the current folder is on C: packs there.
TEST(PackOperationWindowsReasons, TheCurrentDrivesRootPacks)
{
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    const std::string extension = "kolvane-root-" + std::to_string(GetCurrentProcessId());
    const std::filesystem::path input = "C:\\a." + extension, output = "C:\\alldata." + extension;
    {
        std::ofstream(input, std::ios::binary) << "root\r\n";
    }
    FakePackWindow w("C:\\");
    w.extension = extension;
    const PackOutcome outcome = PackOperation::run(w);
    std::string packed;
    {
        std::ifstream in(output, std::ios::binary);
        packed.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    SetCurrentDirectoryW(before);
    EXPECT_EQ(outcome, PackOutcome::Done);
    EXPECT_EQ(w.messages, Names{"パック完了"});
    EXPECT_EQ(packed, "root\r\n");
}

// NTFS takes "TXT" and "txt", and "ｔｘｔ" and "ＴＸＴ", for one name: an
// extension edited so midway goes on with the one output under its one lock
// and journal, rather than finding it locked.
TEST(PackOperationWindowsReasons, AnExtensionEditedToAnotherCaseMidwayKeepsItsOutput)
{
    const struct {
        std::string first;
        std::string then;
    } cases[] = {{"txt", "TXT"},
                 {"\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4"}}; // ｔｘｔ, ＴＸＴ
    for (const auto& c : cases) {
        TempFolder d;
        d.write("a." + c.first, "a\r\n");
        d.write("b." + c.then, "b\r\n");
        FakePackWindow w(d.folderText());
        w.extension = c.first;
        w.onPump = [&c](FakePackWindow& window, int pump) {
            if (pump == 1)
                window.extension = c.then;
        };
        EXPECT_EQ(PackOperation::run(w), PackOutcome::Done) << c.first;
        EXPECT_EQ(w.messages, Names{"パック完了"});
        EXPECT_EQ(d.read("alldata." + c.first), "a\r\nb\r\n") << c.first;
        EXPECT_FALSE(d.exists(PackJournal::nameFor(c.first)));
        EXPECT_FALSE(d.exists(PackJournal::nameFor(c.then)));
    }
}

struct ReasonCase {
    const char* name;
    unsigned long code; // a Win32 error code
    FileError error;
    const char* japanese; // the core's words for it, or nullptr for the system's own text
};

void PrintTo(const ReasonCase& c, std::ostream* out)
{
    *out << c.name;
}

class FileResultWindowsReasons : public testing::TestWithParam<ReasonCase> {};

// The Win32 codes behind the common failures are told in the core's Japanese;
// the rest in the system's own text (Japanese too on a Japanese system).
TEST_P(FileResultWindowsReasons, CommonCodesGetTheirKindAndAJapaneseReason)
{
    const ReasonCase& c = GetParam();
    const FileResult result = FileResult::failure(static_cast<int>(c.code));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.systemError, static_cast<int>(c.code));
    EXPECT_FALSE(result.reason.empty());
    if (c.japanese) {
        EXPECT_EQ(kWording.reason(result), c.japanese);
    } else {
        EXPECT_EQ(kWording.reason(result), result.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FileResultWindowsReasons,
    testing::Values(
        ReasonCase{"sharing_violation", ERROR_SHARING_VIOLATION, FileError::BusyOrLocked, "使用中か、ロックされています"},
        ReasonCase{"lock_violation", ERROR_LOCK_VIOLATION, FileError::BusyOrLocked, "使用中か、ロックされています"},
        ReasonCase{"access_denied", ERROR_ACCESS_DENIED, FileError::AccessDenied, "アクセスが拒否されました"},
        ReasonCase{"disk_full", ERROR_DISK_FULL, FileError::NoSpace, "ディスクの空き容量が足りません"},
        ReasonCase{"handle_disk_full", ERROR_HANDLE_DISK_FULL, FileError::NoSpace, "ディスクの空き容量が足りません"},
        ReasonCase{"file_not_found", ERROR_FILE_NOT_FOUND, FileError::NotFound,
                   "ファイルまたはフォルダが見つかりません"},
        ReasonCase{"path_not_found", ERROR_PATH_NOT_FOUND, FileError::NotFound,
                   "ファイルまたはフォルダが見つかりません"},
        ReasonCase{"name_too_long", ERROR_FILENAME_EXCED_RANGE, FileError::NameTooLong, "名前が長すぎます"},
        ReasonCase{"not_enough_memory", ERROR_NOT_ENOUGH_MEMORY, FileError::OutOfMemory, "メモリが足りません"},
        ReasonCase{"out_of_memory", ERROR_OUTOFMEMORY, FileError::OutOfMemory, "メモリが足りません"},
        ReasonCase{"write_protect", ERROR_WRITE_PROTECT, FileError::ReadOnlyFileSystem,
                   "読み取り専用のファイルシステムです"},
        ReasonCase{"file_too_large", ERROR_FILE_TOO_LARGE, FileError::TooLarge, "ファイルが大きすぎます"},
        ReasonCase{"mapped_file", ERROR_USER_MAPPED_FILE, FileError::BusyOrLocked, "使用中か、ロックされています"},
        ReasonCase{"crc", ERROR_CRC, FileError::IoError, "入出力エラーが発生しました"},
        ReasonCase{"network_busy", ERROR_NETWORK_BUSY, FileError::Other, nullptr}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kolvane
