// A journal's owner on POSIX: one made by another user is never trusted.
#include "packing/PackJournal.h"
#include "packing/PackOperation.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {
namespace {

// Someone else's journal could claim anything: it is never acted on.
TEST(PackJournalOwner, AJournalOfAnotherUserIsNeverPutBackFrom)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempFolder dir;
    FakePackWindow window(dir.folderText());
    dir.write("a.txt", "a");
    dir.write("alldata.txt", "kept\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("alldata.txt").c_str(), &info), 0);
    PackJournal::Record record;
    record.outputName = "alldata.txt";
    record.existed = true;
    record.identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    record.size = 0;
    dir.write("alldata-journal-txt", PackJournal::encode(record));
    ASSERT_EQ(::chown(dir.file("alldata-journal-txt").c_str(), 65534, 65534), 0);

    EXPECT_EQ(PackOperation::run(window), PackOutcome::Busy);
    EXPECT_EQ(dir.read("alldata.txt"), "kept\r\n");
    EXPECT_TRUE(dir.exists("alldata-journal-txt"));
}

} // namespace
} // namespace kolvane
