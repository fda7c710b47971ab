#include "packing/MatchingFileList.h"
#include "packing/PackJournal.h"
#include "packing/PackJournalRecord.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/files/JournalFile.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathStyle.h"
#include "tests/packing/JournalRecords.h"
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
    record.folder = {2049, 77, 0};
    record.journal = {2049, 78, 0};
    record.output = FileIdentity{2049, 1234567, 9};
    record.size = 42;
    const std::string packed = "first" + std::string(5000, '-') + "last\n";
    PackJournalRecord::Proof proof(42);
    proof.add(packed.substr(0, 8));
    record.chunk = proof.chunkOf(std::string_view(packed).substr(8));
    const std::string bytes = PackJournalRecord::encode(record);
    const std::optional<PackJournalRecord::Record> back = PackJournalRecord::decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->outputName, record.outputName);
    EXPECT_TRUE(back->existed);
    EXPECT_EQ(back->folder, record.folder);
    EXPECT_EQ(back->journal, record.journal);
    EXPECT_EQ(back->output, record.output);
    EXPECT_EQ(back->size, 42u);
    ASSERT_TRUE(back->chunk);
    EXPECT_EQ(back->chunk->start, 50u);
    EXPECT_EQ(back->chunk->end, 42u + packed.size());
    EXPECT_EQ(back->chunk->before, record.chunk->before);
    // From 50 to 4096, then the rest to 5051: two pieces.
    EXPECT_EQ(back->chunk->pieces, record.chunk->pieces);
    EXPECT_EQ(back->chunk->pieces.size(), 2u);
    // Each chunk's record is written over the one before: one length for all,
    // and what rewrite changes is what encode gives.
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(5000), PackJournalRecord::kChunk}) {
        PackJournalRecord::Record later = record;
        later.chunk = PackJournalRecord::Proof(123456789012).chunkOf(std::string(size, 'z'));
        EXPECT_EQ(PackJournalRecord::encode(later).size(), bytes.size()) << size;
        std::string rewritten = bytes;
        const std::size_t changed = PackJournalRecord::rewrite(rewritten, later);
        EXPECT_EQ(rewritten.size(), bytes.size());
        EXPECT_EQ(rewritten.substr(0, changed), PackJournalRecord::encode(later).substr(0, changed));
        const std::optional<PackJournalRecord::Record> again = PackJournalRecord::decode(rewritten);
        ASSERT_TRUE(again && again->chunk) << size;
        EXPECT_EQ(again->chunk->pieces, later.chunk->pieces);
    }
    // Torn where it is written over (a power cut): the record stays, its chunk is unknown.
    for (const JournalRecords::Field field : {JournalRecords::Field::Chunk, JournalRecords::Field::LastPiece}) {
        const std::optional<PackJournalRecord::Record> tornBack =
            PackJournalRecord::decode(JournalRecords::torn(record, field));
        ASSERT_TRUE(tornBack);
        EXPECT_EQ(tornBack->size, 42u);
        EXPECT_FALSE(tornBack->chunk);
    }
    // Torn where it is written once: no record.
    for (const JournalRecords::Field field : {JournalRecords::Field::Magic, JournalRecords::Field::Header})
        EXPECT_FALSE(PackJournalRecord::decode(JournalRecords::torn(record, field)));
    // The longest output name, with the longest chunk, still fits the journal's bound.
    PackJournalRecord::Record longest = record;
    longest.outputName = "alldata." + std::string(247, 'x');
    longest.chunk = PackJournalRecord::Proof(4095).chunkOf(std::string(PackJournalRecord::kChunk, 'y'));
    EXPECT_EQ(longest.chunk->pieces.size(), PackJournalRecord::kMaxPieces);
    EXPECT_LE(PackJournalRecord::encode(longest).size(), PackJournalRecord::kSizeLimit);
    EXPECT_TRUE(PackJournalRecord::decode(PackJournalRecord::encode(longest)));
    // A crash while the journal was first written leaves a prefix: nothing to put back.
    for (std::size_t cut = 0; cut <= bytes.find("\nC "); ++cut)
        EXPECT_FALSE(PackJournalRecord::decode(bytes.substr(0, cut))) << cut;
    EXPECT_FALSE(PackJournalRecord::decode(std::string(bytes.size(), '\0')));
}

// The running hash is the same however the bytes were cut into chunks: what
// recovery reads back in one piece proves what the pack wrote in many.
TEST(PackJournal, TheProofOfTheBytesDoesNotDependOnTheirChunks)
{
    std::string packed;
    for (int i = 0; packed.size() < 3 * PackJournalRecord::kPage + 123; ++i)
        packed += "line " + std::to_string(i) + "\r\n";
    for (const std::uint64_t base : {std::uint64_t(0), std::uint64_t(6), std::uint64_t(4095), std::uint64_t(4096)}) {
        PackJournalRecord::Proof whole(base);
        whole.add(packed);
        for (const std::size_t step : {std::size_t(1), std::size_t(7), std::size_t(4096), std::size_t(5000)}) {
            PackJournalRecord::Proof chunked(base);
            for (std::size_t at = 0; at < packed.size(); at += step)
                chunked.add(std::string_view(packed).substr(at, step));
            EXPECT_EQ(chunked.value(), whole.value()) << base << " " << step;
            EXPECT_EQ(chunked.end(), base + packed.size());
        }
        PackJournalRecord::Proof changed(base);
        std::string edited = packed;
        edited[edited.size() / 2] ^= 1;
        changed.add(edited);
        EXPECT_NE(changed.value(), whole.value());
    }
}

// A piece's hash is part of the journal's format: a journal left by an earlier
// build is proof only while every build hashes the same bytes to the same value.
// Lengths on each side of the hash's word and four-lane steps.
TEST(PackJournal, APieceHashesAsEveryBuildHashedIt)
{
    const std::vector<std::pair<std::size_t, std::uint64_t>> known = {
        {0, 0x5f794b5a4f928844u},  {1, 0x69a70d6fe4552dcdu},  {7, 0xbdfaa5ce0f3c8b56u},
        {8, 0xb7e360ea3e051199u},  {31, 0x0609221ed5d44e28u}, {32, 0x687ab6d16db66945u},
        {33, 0x24c412b18d26d89cu}, {100, 0x504b070d8c6381eau}, {4096, 0x9d047e6a14a606ddu},
    };
    for (const auto& [size, hash] : known) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes += static_cast<char>((i * 131 + 7) & 0xFF);
        EXPECT_EQ(PackJournalRecord::hashOf(bytes), hash) << size << " bytes";
    }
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
    JournalRecords::write(dir, JournalRecords::cutOff(dir, true, 6, "a\r\nkept\r\na\r\n", 3, 12));
    window.messages.clear();
    RefreshCommand::re_select_Click(window);
    EXPECT_EQ(window.messages, Names{"前回中断されたパックを元に戻しました: " + dir.file("alldata.txt")});
    EXPECT_EQ(dir.read("alldata.txt"), "kept\r\n");
    EXPECT_EQ(window.state.fileList.names(), (Names{"a.txt", "alldata.txt"}));
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
}

} // namespace
} // namespace kolvane
