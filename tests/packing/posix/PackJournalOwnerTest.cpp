// A journal's owner on POSIX: one made by another user is never trusted. It
// refuses the pack, naming the journal, unless a live pack of theirs holds it.
#include "packing/PackJournal.h"
#include "packing/PackJournalRecord.h"
#include "packing/PackOperation.h"
#include "platform/files/OutputFile.h"
#include "tests/packing/JournalRecords.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

TEST(PackJournalOwner, AJournalOfAnotherUserIsNeverPutBackFrom)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    for (const bool heldByTheirPack : {false, true}) {
        SCOPED_TRACE(heldByTheirPack ? "held by a pack of theirs" : "nobody holds it");
        TempFolder dir;
        FakePackWindow window(dir.folderText());
        dir.write("a.txt", "a");
        dir.write("alldata.txt", "kept\r\n");
        // A record that, were it trusted, would cut the output to nothing: it
        // ends where that chunk would have.
        const PackJournalRecord::Record record =
            JournalRecords::write(dir, JournalRecords::cutOff(dir, true, 0, "kept\r\n", 0, 6));
        const std::string journal = dir.file("alldata-journal-txt");
        ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);

        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t holder = -1;
        if (heldByTheirPack) {
            holder = ::fork();
            ASSERT_GE(holder, 0);
            if (holder == 0) {
                const int fd = ::open(journal.c_str(), O_RDWR);
                if (::setuid(65534) != 0 || fd < 0 || ::flock(fd, LOCK_EX) != 0)
                    ::_exit(1);
                (void)!::write(ready[1], "x", 1);
                for (;;)
                    ::pause();
            }
            char byte = 0;
            ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        }
        ::close(ready[0]);
        ::close(ready[1]);

        const PackOutcome outcome = PackOperation::run(window);
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        if (heldByTheirPack) {
            EXPECT_EQ(outcome, PackOutcome::Busy);
            EXPECT_EQ(window.messages, Names{"このフォルダでは別のパックが実行中です"});
        } else {
            EXPECT_EQ(outcome, PackOutcome::JournalUnusable);
            EXPECT_EQ(window.messages, Names{"パックの記録ファイルを使えません: " + journal + "\n別のユーザーのファイルです"});
        }
        EXPECT_EQ(dir.read("alldata.txt"), "kept\r\n");
        EXPECT_EQ(dir.read("alldata-journal-txt"), PackJournalRecord::encode(record));
    }
}

} // namespace
} // namespace kolvane

namespace kolvane {
namespace {

// The output's owner: another user's file in a folder others can write to
// never receives the user's text; the user's own files, the folder owner's
// files and any file in a folder only its owner writes to are appended to.
TEST(PackOutputOwner, AnotherUsersFileInAFolderOthersWriteIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t outputOwner;
        bool refused;
    };
    const uid_t other = 65534;
    for (const Case& c : {Case{"planted in a shared sticky folder", 01777, 0, other, true},
                          Case{"planted in a group-writable folder", 0775, 0, other, true},
                          Case{"our own in a shared sticky folder", 01777, 0, 0, false},
                          Case{"the folder owner's in a shared folder", 0777, other, other, false},
                          Case{"another's in a folder only its owner writes", 0755, 0, other, false}}) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("a.txt", "diary\r\n");
        dir.write("alldata.txt", "theirs\r\n");
        const std::string output = dir.file("alldata.txt");
        ASSERT_EQ(::chmod(output.c_str(), 0666), 0);
        ASSERT_EQ(::chown(output.c_str(), c.outputOwner, c.outputOwner), 0);
        ASSERT_EQ(::chown(dir.path().c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
        FakePackWindow window(dir.folderText());
        const PackOutcome outcome = PackOperation::run(window);
        if (c.refused) {
            EXPECT_EQ(outcome, PackOutcome::OutputRefused);
            EXPECT_EQ(dir.read("alldata.txt"), "theirs\r\n");
            EXPECT_EQ(window.messages, Names{"出力ファイルに書き込めません: " + output
                                             + "\nほかのユーザーも書き込めるフォルダにある、別のユーザーのファイルです"
                                               "\nalldata.txt は変更されていません"});
        } else {
            EXPECT_EQ(outcome, PackOutcome::Done);
            EXPECT_EQ(dir.read("alldata.txt"), "theirs\r\ndiary\r\ntheirs\r\ndiary\r\n");
        }
        EXPECT_FALSE(dir.exists("alldata-journal-txt"));
        EXPECT_EQ(::chown(dir.path().c_str(), 0, 0), 0);
    }
}

} // namespace
} // namespace kolvane
