// A pack killed outright (SIGKILL) in a real child process, then another
// program's write, then the next refresh: what others wrote is never cut; and a
// pack under a low limit of open files refuses before it writes anything.
#include "packing/PackJournal.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/files/JournalFile.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

constexpr int kFiles = 60;
const std::string kOld = "kept\r\n";
const std::string kNote = "note\n";

std::string inputName(int i)
{
    return "f" + std::to_string(100 + i) + ".txt";
}

// kFiles inputs, each one line; alldata.txt sorts before them.
void fill(const TempFolder& dir, bool existing)
{
    for (int i = 0; i < kFiles; ++i)
        dir.write(inputName(i), "line " + std::to_string(i) + "\r\n");
    if (existing)
        dir.write("alldata.txt", kOld);
}

// Packs dir in a child process held at event pump pump (the file before it
// appended, the next one read) and kills it there.
void packKilledAt(const TempFolder& dir, int pump)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        FakePackWindow window;
        window.folder = dir.folderText();
        window.state.intFolderSet = 1;
        window.onPump = [&](FakePackWindow&, int at) {
            if (at != pump)
                return;
            (void)!::write(fds[1], "x", 1);
            for (;;)
                ::pause();
        };
        PackOperation::run(window);
        ::_exit(0);
    }
    ::close(fds[1]);
    char held = 0;
    const ssize_t got = ::read(fds[0], &held, 1);
    ::close(fds[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the pack ended before it was held";
    ASSERT_TRUE(WIFSIGNALED(status));
}

void appendNote(const TempFolder& dir)
{
    std::ofstream out(TempFolder::native(dir.file("alldata.txt")), std::ios::binary | std::ios::app);
    out << kNote;
}

struct KillCase {
    const char* what;
    bool existing;
    int pump;         // held here: pump - 1 files appended
    bool noteAfter;   // another program appends a note after the kill
};

class PackCrash : public ::testing::TestWithParam<KillCase> {};

TEST_P(PackCrash, TheNextRefreshCutsOnlyThePacksOwnBytes)
{
    const KillCase& c = GetParam();
    TempFolder dir;
    fill(dir, c.existing);
    packKilledAt(dir, c.pump);
    ASSERT_TRUE(dir.exists("alldata-journal-txt"));
    const std::string left = dir.read("alldata.txt");
    if (c.noteAfter)
        appendNote(dir);

    FakePackWindow window;
    window.folder = dir.folderText();
    window.state.intFolderSet = 1;
    RefreshCommand::re_select_Click(window);
    const std::string output = dir.file("alldata.txt");
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
    if (c.noteAfter) {
        EXPECT_EQ(dir.read("alldata.txt"), left + kNote);
        EXPECT_EQ(window.messages, Names{"前回中断されたパックを元に戻せません: " + output
                                         + "\n別のプログラムがファイルを変更したため、そのままにしました\n" + output
                                         + " の " + (c.existing ? "6" : "0")
                                         + " バイト目以降は中断されたパックの一部かもしれません"});
        EXPECT_EQ(window.state.notices.outputsLeftAlone(), 1);
        // A pack then stops before it appends to an output that holds both.
        window.messages.clear();
        appendNote(dir);
        packKilledAt(dir, 3);
        appendNote(dir);
        const std::string both = dir.read("alldata.txt");
        EXPECT_EQ(PackOperation::run(window), PackOutcome::NotRestored);
        EXPECT_EQ(dir.read("alldata.txt"), both);
    } else {
        if (c.existing) {
            EXPECT_EQ(dir.read("alldata.txt"), kOld);
        } else {
            EXPECT_FALSE(dir.exists("alldata.txt"));
        }
        EXPECT_EQ(window.messages, Names{"前回中断されたパックを元に戻しました: " + output});
    }
}

INSTANTIATE_TEST_SUITE_P(Killed, PackCrash,
                         ::testing::Values(KillCase{"AfterTheFirstAppend", true, 3, false},
                                           KillCase{"AfterTheFirstAppendThenANote", true, 3, true},
                                           KillCase{"NearTheEndThenANote", true, kFiles, true},
                                           KillCase{"AfterItMadeTheOutput", false, 2, false},
                                           KillCase{"AfterItMadeTheOutputThenANote", false, 2, true},
                                           KillCase{"NearTheEnd", false, kFiles, false}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.what); });

// The process's data segment now, in bytes, as the system counts it against RLIMIT_DATA.
rlim_t dataInUse()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmData:"))
            return rlim_t(std::stoull(line.substr(7))) << 10;
    }
    return 0;
}

// A huge file at a journal's name is read no further than a journal can be long.
TEST(PackJournalBound, AHugeFileAtTheJournalsNameIsLeftAloneUnread)
{
    TempFolder dir;
    dir.write("a.txt", "a\r\n");
    dir.write("alldata-journal-md", "");
    std::filesystem::resize_file(TempFolder::native(dir.file("alldata-journal-md")), std::uintmax_t(1) << 30);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Far less than the file on top of what the process holds (a sanitizer's
        // shadow included): reading it whole would fail.
        const rlim_t limit = dataInUse() + (rlim_t(256) << 20);
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_DATA, &bound);
        FakePackWindow window(dir.folderText());
        RefreshCommand::re_select_Click(window);
        ::_exit(window.messages.size() == 1 && window.state.fileList.count() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::filesystem::file_size(TempFolder::native(dir.file("alldata-journal-md"))), std::uintmax_t(1) << 30);
}

// A pack whose folder is moved away and replaced while it runs ends in the
// folder it began in: the journal of a pack in the new folder is never touched.
TEST(PackMovedFolder, APackEndsInTheFolderItBeganIn)
{
    TempFolder root;
    root.makeFolder("F");
    const std::string folder = root.file("F") + "/";
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        root.write(std::string("F/") + name, "x\r\n");
    JournalFile second;
    FakePackWindow window(folder);
    window.onPump = [&](FakePackWindow&, int pump) {
        if (pump != 2)
            return;
        std::filesystem::rename(TempFolder::native(root.file("F")), TempFolder::native(root.file("F.old")));
        root.makeFolder("F");
        const FileResultOr<JournalFile::Lock> lock = second.open(folder + "alldata-journal-txt", JournalFile::Absent::Create);
        ASSERT_TRUE(lock.ok());
        ASSERT_EQ(*lock, JournalFile::Lock::Held);
    };
    PackOperation::run(window);
    EXPECT_FALSE(root.exists("F.old/alldata-journal-txt"));
    EXPECT_TRUE(root.exists("F/alldata-journal-txt"));
    // Still held by the second pack: a third one is refused.
    FakePackWindow third(folder);
    root.write("F/d.txt", "d\r\n");
    EXPECT_EQ(PackOperation::run(third), PackOutcome::Busy);
}

// A journal whose name another file took during the pack: the pack is complete
// and says so, with the journal it could not remove; the other file stays.
TEST(PackMovedFolder, AJournalNameTakenDuringThePackIsLeftToItsNewFile)
{
    TempFolder dir;
    dir.write("a.txt", "a\r\n");
    dir.write("b.txt", "b\r\n");
    FakePackWindow window(dir.folderText());
    window.onPump = [&](FakePackWindow&, int pump) {
        if (pump != 2)
            return;
        dir.write("theirs", "their notes\n");
        std::filesystem::rename(TempFolder::native(dir.file("theirs")), TempFolder::native(dir.file("alldata-journal-txt")));
    };
    EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.txt"), "a\r\nb\r\n");
    EXPECT_EQ(dir.read("alldata-journal-txt"), "their notes\n");
    EXPECT_EQ(window.messages, Names{"パック完了\nパックの記録ファイルの削除を確認できませんでした: "
                                     + dir.file("alldata-journal-txt") + "\nパック中に別のファイルに置き換えられました"});
}

// Whatever the limit of open files, the pack either packs or refuses with the
// output exactly as it was: an output is never left changed for want of a file.
TEST(PackFileLimit, ALowLimitRefusesBeforeAnythingIsWritten)
{
    for (rlim_t limit = 4; limit <= 16; ++limit) {
        SCOPED_TRACE("RLIMIT_NOFILE " + std::to_string(limit));
        TempFolder dir;
        dir.write("a.txt", "a\r\n");
        dir.write("b.txt", "b\r\n");
        dir.write("alldata.txt", kOld);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only the three standard streams stay open, as in a fresh process.
            for (int fd = 3; fd < 1024; ++fd)
                ::close(fd);
            const rlimit bound{limit, limit};
            ::setrlimit(RLIMIT_NOFILE, &bound);
            FakePackWindow window;
            window.folder = dir.folderText();
            window.state.intFolderSet = 1;
            ::_exit(static_cast<int>(PackOperation::run(window)));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const auto outcome = static_cast<PackOutcome>(WEXITSTATUS(status));
        EXPECT_NE(outcome, PackOutcome::NotRestored);
        if (outcome == PackOutcome::Done) {
            // alldata.txt is read as it stands after a.txt.
            EXPECT_EQ(dir.read("alldata.txt"), kOld + "a\r\n" + kOld + "a\r\n" + "b\r\n");
        } else {
            EXPECT_EQ(dir.read("alldata.txt"), kOld) << static_cast<int>(outcome);
        }
        EXPECT_FALSE(dir.exists("alldata-journal-txt"));
    }
}

} // namespace
} // namespace kolvane
