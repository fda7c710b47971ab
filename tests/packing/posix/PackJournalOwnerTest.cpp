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
