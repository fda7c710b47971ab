#include "packing/MatchingFileList.h"
#include "packing/PackJournal.h"
#include "packing/PackJournalRecord.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/files/JournalFile.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathStyle.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

// Extensions a pack can have, dots and all: no journal may ever be listed as an
// input, for its own extension or any other, and each output has a journal of
// its own: one per extension, but where names fold letter case "txt" and "TXT"
// name one output and share one journal.
TEST(PackJournal, ANameNeverMatchesAnyExtensionAndEachOutputHasItsOwn)
{
    const Names extensions = {"txt", "TXT", "tar.gz", "a.b.c", ".", "..", "%", "%2e", "-", "テキスト", "t t",
                              "journal-txt", "x~"};
    TempFolder dir;
    std::map<std::string, std::string> outputOf; // journal name -> the output it was made for
    for (const std::string& extension : extensions) {
        const std::string name = PackJournal::nameFor(extension);
        EXPECT_TRUE(PackJournal::isJournalName(name)) << name;
        EXPECT_EQ(name.find('.'), std::string::npos) << name;
        const std::string output = "alldata." + extension;
        const auto [it, added] = outputOf.emplace(name, output);
        if (!added) {
            EXPECT_TRUE(PackJournal::sameName(it->second, output)) << "shared by two outputs: " << name;
        }
        dir.write(name, "x");
    }
    EXPECT_EQ(outputOf.size(), PathStyle::kNamesFoldCase ? extensions.size() - 1 : extensions.size());
    EXPECT_EQ(PackJournal::sameName("alldata.txt", "alldata.TXT"), PathStyle::kNamesFoldCase);
    for (const std::string& extension : extensions) {
        MatchingFileList list;
        const ListRefresh refreshed = list.refresh(dir.folderText(), extension);
        EXPECT_EQ(list.count(), 0u) << extension;
        EXPECT_EQ(refreshed.journals.size(), outputOf.size()) << "every journal is met by every refresh";
    }
    EXPECT_FALSE(PackJournal::isJournalName("alldata-journal-"));
    EXPECT_FALSE(PackJournal::isJournalName("alldata-journal-a.txt"));
}

TEST(PackJournal, OnlyAWholeRecordIsTakenAsOne)
{
    PackJournalRecord::Record record;
    record.outputName = "alldata.tar.gz";
    record.existed = true;
    record.identity = {2049, 1234567};
    record.size = 42;
    record.lastAppend = PackJournalRecord::appendOf(50, "first" + std::string(40, '-') + "last\n");
    const std::string bytes = PackJournalRecord::encode(record);
    const std::optional<PackJournalRecord::Record> back = PackJournalRecord::decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->outputName, record.outputName);
    EXPECT_TRUE(back->existed);
    EXPECT_EQ(back->identity, record.identity);
    EXPECT_EQ(back->size, 42u);
    ASSERT_TRUE(back->lastAppend);
    EXPECT_EQ(back->lastAppend->start, 50u);
    EXPECT_EQ(back->lastAppend->end, 100u);
    EXPECT_EQ(back->lastAppend->head, "first" + std::string(27, '-'));
    EXPECT_EQ(back->lastAppend->tail, std::string(27, '-') + "last\n");
    // Each append's record is written over the one before: one length for all.
    PackJournalRecord::Record later = record;
    for (const std::string& data : {std::string(), std::string("a"), std::string(5000, 'z')}) {
        later.lastAppend = PackJournalRecord::appendOf(123456789012, data);
        EXPECT_EQ(PackJournalRecord::encode(later).size(), bytes.size()) << data.size();
        EXPECT_EQ(PackJournalRecord::decode(PackJournalRecord::encode(later))->lastAppend->head, data.substr(0, 32));
        std::string rewritten = bytes;
        PackJournalRecord::rewriteAppend(rewritten, *later.lastAppend);
        EXPECT_EQ(rewritten, PackJournalRecord::encode(later));
    }
    // Torn where it is written over (a power cut): the record stays, its append is unknown.
    std::string torn = bytes;
    torn[torn.size() - 30] = torn[torn.size() - 30] == '0' ? '1' : '0';
    const std::optional<PackJournalRecord::Record> tornBack = PackJournalRecord::decode(torn);
    ASSERT_TRUE(tornBack);
    EXPECT_EQ(tornBack->size, 42u);
    EXPECT_FALSE(tornBack->lastAppend);
    // The longest output name still fits the journal's bound.
    later.outputName = "alldata." + std::string(247, 'x');
    EXPECT_LE(PackJournalRecord::encode(later).size(), PackJournalRecord::kSizeLimit);
    EXPECT_TRUE(PackJournalRecord::decode(PackJournalRecord::encode(later)));
    // A crash while the journal was written leaves a prefix: nothing to put back.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(PackJournalRecord::decode(bytes.substr(0, cut))) << cut;
    EXPECT_FALSE(PackJournalRecord::decode(std::string(bytes.size(), '\0')));
}

class PackLockTest : public ::testing::Test {
protected:
    PackLockTest()
    {
        dir.write("a.txt", "a");
        dir.write("alldata.txt", "kept\r\n");
    }

    TempFolder dir;
    FakePackWindow window{dir.folderText()};
};

TEST_F(PackLockTest, AJournalHeldElsewhereRefusesThePackBeforeAnythingIsRead)
{
    JournalFile held;
    const FileResultOr<JournalFile::Lock> lock = held.open(dir.file("alldata-journal-txt"), JournalFile::Absent::Create);
    ASSERT_TRUE(lock.ok());
    ASSERT_EQ(*lock, JournalFile::Lock::Held);

    EXPECT_EQ(PackOperation::run(window), PackOutcome::Busy);
    EXPECT_EQ(window.messages, Names{"このフォルダでは別のパックが実行中です"});
    EXPECT_EQ(window.pumps, 0);
    EXPECT_EQ(dir.read("alldata.txt"), "kept\r\n");
    // The refresh saw the journal and left it to its holder.
    EXPECT_TRUE(dir.exists("alldata-journal-txt"));
}

TEST_F(PackLockTest, ACleanPackLeavesNoJournalAndARecordOfOurOwnIsPutBack)
{
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.txt"), "kept\r\na\r\nkept\r\na\r\n");
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));

    // A record of ours with nobody holding it: what a pack cut off leaves.
    const FileResultOr<FileState> output = OutputFile::state(dir.file("alldata.txt"));
    ASSERT_TRUE(output.ok());
    PackJournalRecord::Record record;
    record.outputName = "alldata.txt";
    record.existed = true;
    record.identity = output->identity;
    record.size = 6;
    record.lastAppend = PackJournalRecord::appendOf(9, "kept\r\na\r\n");
    dir.write("alldata-journal-txt", PackJournalRecord::encode(record));
    window.messages.clear();
    RefreshCommand::re_select_Click(window);
    EXPECT_EQ(window.messages, Names{"前回中断されたパックを元に戻しました: " + dir.file("alldata.txt")});
    EXPECT_EQ(dir.read("alldata.txt"), "kept\r\n");
    EXPECT_EQ(window.state.fileList.names(), (Names{"a.txt", "alldata.txt"}));
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
}

} // namespace
} // namespace kolvane
