// All or nothing on Windows: a file another program holds without sharing fails
// the pack with its name and the system's reason, and every output is put back:
// truncated to its old size, or deleted when this pack made it, and only when it
// is still the file that was appended to.
#include "packing/PackMessages.h"
#include "packing/PackOperation.h"
#include "platform/files/FileResult.h"
#include "tests/support/windows/WindowsFixture.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

const std::string kSharing = FileResult::failure(ERROR_SHARING_VIOLATION).reason;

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
    FakePackWindow w;
    w.folder = d.folderText();
    w.state.intFolderSet = 1;
    std::optional<HeldFile> held;
    w.onPump = [&](FakePackWindow&, int pump) {
        if (pump == c.heldAtPump)
            held.emplace(d.file(c.held));
    };

    EXPECT_EQ(PackOperation::run(w), c.outcome);
    ASSERT_TRUE(held && held->held());
    held.reset();

    if (!c.outputHeld) {
        EXPECT_EQ(w.messages, Names{PackMessages::inputUnreadable(c.held, kSharing, "txt")});
        if (c.outputExisted) {
            EXPECT_EQ(d.read("alldata.txt"), "kept\r\n");
        } else {
            EXPECT_FALSE(d.exists("alldata.txt"));
        }
    } else {
        // While the holder has it, the output cannot be put back either, and the
        // message says so rather than "unchanged".
        const std::string path = d.file("alldata.txt");
        EXPECT_EQ(w.messages, Names{PackMessages::withoutUnchangedLine(
                                        PackMessages::outputUnwritable(path, kSharing, "txt"))
                                    + "\n" + PackMessages::restoreFailed(path, kSharing)});
        EXPECT_EQ(d.read("alldata.txt"), "kept\r\na\r\n");
    }
    EXPECT_FALSE(w.busy);
}

INSTANTIATE_TEST_SUITE_P(
    Sharing, PackOperationWindows,
    testing::Values(
        // a.txt, alldata.txt, b.txt, c.txt: b.txt is read after the second pump.
        HeldCase{"input_held_output_existed", true, "b.txt", 2, PackOutcome::ReadFailed, false},
        // a.txt, b.txt, c.txt: the output is made after the first pump, b.txt read next.
        HeldCase{"input_held_output_new", false, "b.txt", 1, PackOutcome::ReadFailed, false},
        HeldCase{"output_held_output_existed", true, "alldata.txt", 2, PackOutcome::WriteFailed, true}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST(PackOperationWindowsReasons, SharingViolationIsToldInTheSystemsOwnWords)
{
    EXPECT_FALSE(kSharing.empty());
    EXPECT_EQ(kSharing.find("Windows error"), std::string::npos) << kSharing;
    EXPECT_NE(kSharing.back(), '\n');
    // Under a Japanese system (the tests run with ANSI code page 932) the text is Japanese.
    if (GetACP() == 932) {
        EXPECT_EQ(kSharing, "共有違反です。");
    }
}

// An output put in place of ours during the pack is another file: it is neither
// appended to nor deleted, and the pack says so.
TEST(PackOperationWindowsReasons, OutputReplacedDuringThePackIsLeftAlone)
{
    TempFolder d;
    d.write("a.txt", "a\r\n");
    d.write("b.txt", "b\r\n");
    FakePackWindow w;
    w.folder = d.folderText();
    w.state.intFolderSet = 1;
    w.onPump = [&](FakePackWindow&, int pump) {
        if (pump == 2) {
            // Moved away, not deleted: a deleted file's number may be given to the
            // next new file (Wine's file index is the Unix inode).
            std::filesystem::rename(TempFolder::native(d.file("alldata.txt")), TempFolder::native(d.file("moved")));
            d.write("alldata.txt", "theirs\r\n");
        }
    };
    EXPECT_EQ(PackOperation::run(w), PackOutcome::WriteFailed);
    EXPECT_EQ(d.read("alldata.txt"), "theirs\r\n");
    EXPECT_EQ(d.read("moved"), "a\r\n") << "ours, taken away by the other program, is not ours to put back";
    ASSERT_EQ(w.messages.size(), 1u);
    EXPECT_EQ(w.messages[0], PackMessages::outputUnwritable(d.file("alldata.txt"),
                                                            FileResult::failure(FileError::Replaced).reason, "txt"));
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
    FakePackWindow w;
    w.folder = deep + "\\";
    w.state.intFolderSet = 1;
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

} // namespace
} // namespace kolvane
