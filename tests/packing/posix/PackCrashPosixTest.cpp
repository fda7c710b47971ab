// A pack killed outright (SIGKILL) in a real child process, then another
// program's write, then the next refresh: what others wrote is never cut; and a
// pack under a low limit of open files refuses before it writes anything.
#include "packing/PackJournal.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/files/JournalFile.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/NativeFile.h"
#include "platform/files/OutputFile.h"
#include "tests/packing/JournalRecords.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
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

const std::string kLeftAloneReason = "\n別のプログラムがファイルを変更したため、そのままにしました\n";
const std::string kUnfitReason = "\nパックの記録がこのファイルに合わないため、そのままにしました\n";

std::string notUndone(const std::string& output, const std::string& reason, std::uint64_t from)
{
    return "前回中断されたパックを元に戻せません: " + output + reason + output + " の " + std::to_string(from)
        + " バイト目以降は中断されたパックの一部かもしれません";
}

// Every file of from linked into to, as a hard-link snapshot (cp -al) makes it.
void snapshot(const TempFolder& from, const TempFolder& to)
{
    for (const auto& entry : std::filesystem::directory_iterator(from.root()))
        std::filesystem::create_hard_link(entry.path(), to.root() / entry.path().filename());
}

// A killed pack's journal that no longer fits where it is found never acts on
// an output: a hard-link snapshot of the folder taken before or after the
// folder was recovered and packed again, and a copy of the folder (new files,
// as on another file system), each leave every output exactly as it is.
TEST(PackJournalBinding, ASnapshotOrACopyNeverActsOnALiveOutput)
{
    enum class Taken { SnapshotThenLiveRecovered, SnapshotRefreshedFirst, Copy };
    for (const Taken taken : {Taken::SnapshotThenLiveRecovered, Taken::SnapshotRefreshedFirst, Taken::Copy}) {
        SCOPED_TRACE(static_cast<int>(taken));
        TempFolder dir;
        TempFolder other;
        fill(dir, true);
        packKilledAt(dir, 3);
        const std::string half = dir.read("alldata.txt");
        if (taken == Taken::Copy) {
            std::filesystem::copy(dir.root(), other.root(), std::filesystem::copy_options::recursive
                                                                | std::filesystem::copy_options::overwrite_existing);
        } else {
            snapshot(dir, other);
        }
        FakePackWindow live(dir.folderText());
        FakePackWindow seen(other.folderText());
        if (taken == Taken::SnapshotThenLiveRecovered) {
            RefreshCommand::re_select_Click(live);
            ASSERT_EQ(dir.read("alldata.txt"), kOld);
            ASSERT_EQ(PackOperation::run(live), PackOutcome::Done);
            const std::string packed = dir.read("alldata.txt");
            // The snapshot's journal is the live one's file, emptied when it was put back.
            RefreshCommand::re_select_Click(seen);
            EXPECT_EQ(dir.read("alldata.txt"), packed);
            EXPECT_EQ(seen.messages, Names{});
        } else {
            RefreshCommand::re_select_Click(seen);
            EXPECT_EQ(other.read("alldata.txt"), half);
            EXPECT_EQ(seen.messages, Names{notUndone(other.file("alldata.txt"), kUnfitReason, kOld.size())});
            EXPECT_EQ(seen.state.notices.outputsLeftAlone(), 1);
            EXPECT_FALSE(other.exists("alldata-journal-txt"));
            // The live folder's journal is untouched, and still puts its own output back.
            RefreshCommand::re_select_Click(live);
            EXPECT_EQ(dir.read("alldata.txt"), kOld);
            EXPECT_EQ(live.messages, Names{"前回中断されたパックを元に戻しました: " + dir.file("alldata.txt")});
        }
    }
}

// A journal of the format before this one is not acted on: its output is told
// as left as it is, from the size it recorded.
TEST(PackJournalBinding, AJournalOfTheFormatBeforeLeavesTheOutputAndSaysWhere)
{
    TempFolder dir;
    dir.write("a.txt", "a\r\n");
    dir.write("alldata.txt", kOld + "a\r\n");
    std::string older = "kolvane-journal 2 existed ";
    for (const std::uint64_t field : {std::uint64_t(2049), std::uint64_t(12), std::uint64_t(kOld.size())}) {
        const std::string digits = std::to_string(field);
        older += std::string(20 - digits.size(), '0') + digits + " ";
    }
    older += "11:alldata.txt " + std::string(150, '0') + " end\n";
    dir.write("alldata-journal-txt", older);
    FakePackWindow window(dir.folderText());
    EXPECT_EQ(PackOperation::run(window), PackOutcome::NotRestored);
    EXPECT_EQ(dir.read("alldata.txt"), kOld + "a\r\n");
    EXPECT_EQ(window.messages, Names{notUndone(dir.file("alldata.txt"), kUnfitReason, kOld.size())});
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
}

// A stopped pack puts its output back through the folder it holds: a folder
// renamed meanwhile, or a journal removed meanwhile, still ends with the
// output exactly as it was and the stop told as a stop.
TEST(PackPutBack, ThroughTheFolderHeldWhateverHappenedToItsNames)
{
    enum class Meanwhile { FolderRenamed, JournalRemoved };
    for (const Meanwhile meanwhile : {Meanwhile::FolderRenamed, Meanwhile::JournalRemoved}) {
        SCOPED_TRACE(static_cast<int>(meanwhile));
        TempFolder root;
        root.makeFolder("F");
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            root.write(std::string("F/") + name, "x\r\n");
        root.write("F/alldata.txt", kOld);
        FakePackWindow window(root.file("F") + "/");
        window.onPump = [&](FakePackWindow& w, int pump) {
            if (pump != 3)
                return;
            if (meanwhile == Meanwhile::FolderRenamed)
                std::filesystem::rename(TempFolder::native(root.file("F")), TempFolder::native(root.file("G")));
            else
                std::filesystem::remove(TempFolder::native(root.file("F/alldata-journal-txt")));
            w.stop = true;
        };
        EXPECT_EQ(PackOperation::run(window), PackOutcome::Cancelled);
        const std::string folder = meanwhile == Meanwhile::FolderRenamed ? "G/" : "F/";
        EXPECT_EQ(root.read(folder + "alldata.txt"), kOld);
        EXPECT_FALSE(root.exists(folder + "alldata-journal-txt"));
        EXPECT_EQ(window.messages, Names{});
    }
}

// A file saved by rename at a created output's name between the check and the
// removal is the one kept: what is removed is only the file checked.
TEST(PackPutBack, AFileSavedAtTheNameBeforeTheRemovalStays)
{
    TempFolder dir;
    dir.write("alldata.txt", "");
    FolderHandle folder;
    ASSERT_TRUE(folder.open(dir.folderText()).ok());
    FileResultOr<NativeFile::Opened> checked = NativeFile::openRegular(&folder, "alldata.txt", NativeFile::Use::Remove);
    ASSERT_TRUE(checked.ok());
    // An editor saves by rename in the gap.
    dir.write("saved", "the user's text\n");
    std::filesystem::rename(TempFolder::native(dir.file("saved")), TempFolder::native(dir.file("alldata.txt")));
    const FileResult removed = NativeFile::removeName(&folder, *checked, "alldata.txt");
    EXPECT_EQ(removed.error, FileError::Replaced);
    EXPECT_EQ(dir.read("alldata.txt"), "the user's text\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root()), {}), 1);
}

// A pack killed at the journal's first write (here by the file size limit,
// whose signal ends it there) has made no output yet: nothing is left to
// list as an input or to remove.
TEST(PackOrder, TheJournalsFirstRecordComesBeforeTheOutputIsMade)
{
    TempFolder dir;
    fill(dir, false);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit bound{1000, 1000}; // less than the journal's record, more than any input line
        ::setrlimit(RLIMIT_FSIZE, &bound);
        FakePackWindow window(dir.folderText());
        PackOperation::run(window);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    EXPECT_FALSE(dir.exists("alldata.txt"));
    FakePackWindow window(dir.folderText());
    RefreshCommand::re_select_Click(window);
    EXPECT_EQ(window.messages, Names{});
    EXPECT_EQ(window.state.fileList.count(), std::size_t(kFiles));
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
}

// The lock meets POSIX record locks, as the Windows build's LockFileEx takes
// them under Wine and Samba: a pack under such a lock is refused as busy, and
// a record lock is refused while a pack holds the journal.
TEST(PackLockKinds, ARecordLockAndThePacksLockExcludeEachOther)
{
    TempFolder dir;
    fill(dir, true);
    dir.write("alldata-journal-txt", "");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(dir.file("alldata-journal-txt").c_str(), O_RDWR);
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_SETLK, &range) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    FakePackWindow window(dir.folderText());
    EXPECT_EQ(PackOperation::run(window), PackOutcome::Busy);
    EXPECT_EQ(dir.read("alldata.txt"), kOld);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);

    JournalFile held;
    const FileResultOr<JournalFile::Lock> lock = held.open(dir.file("alldata-journal-txt"), JournalFile::Absent::Create);
    ASSERT_TRUE(lock.ok() && *lock == JournalFile::Lock::Held);
    const pid_t taker = ::fork();
    ASSERT_GE(taker, 0);
    if (taker == 0) {
        const int fd = ::open(dir.file("alldata-journal-txt").c_str(), O_RDWR);
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        ::_exit(fd >= 0 && ::fcntl(fd, F_SETLK, &range) != 0 && (errno == EAGAIN || errno == EACCES) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(taker, &status, 0), taker);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// A link planted at the journal's name is told as what it is, and a folder
// whose path is close to the system's limit (its outputs' paths pass it) packs,
// and puts back, through the folder held.
TEST(PackNames, ALinkAtTheJournalsNameAndAFolderPathNearTheLimit)
{
    TempFolder dir;
    fill(dir, true);
    std::filesystem::create_symlink("elsewhere", dir.root() / "alldata-journal-txt");
    FakePackWindow window(dir.folderText());
    EXPECT_EQ(PackOperation::run(window), PackOutcome::JournalUnusable);
    EXPECT_EQ(window.messages, Names{"パックの記録ファイルを使えません: " + dir.file("alldata-journal-txt")
                                     + "\nシンボリックリンクです"});

    TempFolder root;
    std::string folder = root.path();
    while (folder.size() < 4089 - 201)
        folder += "/" + std::string(200, 'd');
    folder += "/" + std::string(4089 - folder.size() - 1, 'e');
    ASSERT_EQ(folder.size(), 4089u);
    std::filesystem::create_directories(folder);
    const std::string text = folder + "/";
    std::ofstream(text + "a.txt", std::ios::binary) << "a\r\n";
    FakePackWindow deep(text);
    EXPECT_EQ(PackOperation::run(deep), PackOutcome::Done);
    deep.onPump = [](FakePackWindow& w, int) { w.stop = true; };
    EXPECT_EQ(PackOperation::run(deep), PackOutcome::Cancelled);
    RefreshCommand::re_select_Click(deep);
    EXPECT_EQ(deep.state.fileList.count(), 2u);
    std::filesystem::remove_all(root.root());
}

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
