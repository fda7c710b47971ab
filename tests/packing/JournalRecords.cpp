/*
 * Builds pack journal records, stores them in a real journal file and damages their encoded bytes.
 * A record from cutOff lacks the folder and journal identities until write opens the journal and
 * returns a completed copy. The bytes torn makes from a record can then go into an existing
 * journal through overwrite.
 */
#include "tests/packing/JournalRecords.h"

#include "platform/files/JournalFile.h"
#include "platform/files/OutputFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace kolvane {

PackJournalRecord::Record JournalRecords::cutOff(const TempFolder& dir, bool existed, std::uint64_t oldSize,
                                                 std::string_view packed, std::size_t chunkStart,
                                                 std::size_t chunkEnd)
{
    PackJournalRecord::Record record;
    record.outputName = "alldata.txt";
    record.existed = existed;
    record.size = oldSize;
    const FileResultOr<FileState> output = OutputFile::state(dir.file("alldata.txt"));
    if (output.ok())
        record.output = output->identity;
    // The proof must take in the earlier bytes before chunkOf: with oldSize 6 and a chunk from 3
    // to 12, the chunk covers output offsets 9 to 18.
    PackJournalRecord::Proof proof(oldSize);
    proof.add(packed.substr(0, chunkStart));
    record.chunk = proof.chunkOf(packed.substr(chunkStart, chunkEnd - chunkStart));
    return record;
}

PackJournalRecord::Record JournalRecords::write(const TempFolder& dir, PackJournalRecord::Record record,
                                                const std::string& journalName)
{
    JournalFile journal;
    const FileResultOr<JournalFile::Lock> lock = journal.open(dir.file(journalName), JournalFile::Absent::Create);
    EXPECT_TRUE(lock.ok() && *lock == JournalFile::Lock::Held);
    // Both identities come from the open journal, so encoding has to wait until after open.
    const FileResultOr<FileIdentity> itself = journal.identity();
    const FileResultOr<FileIdentity> folder = journal.folderIdentity();
    EXPECT_TRUE(itself.ok() && folder.ok());
    record.journal = itself.ok() ? *itself : FileIdentity{};
    record.folder = folder.ok() ? *folder : FileIdentity{};
    EXPECT_TRUE(journal.writeDurably(PackJournalRecord::encode(record)).ok());
    journal.close();
    return record;
}

std::string JournalRecords::torn(const PackJournalRecord::Record& record, Field field)
{
    std::string bytes = PackJournalRecord::encode(record);
    std::size_t at = 0;
    switch (field) {
    case Field::Magic: at = 0; break;
    case Field::Header: at = bytes.find('\n') + 10; break;       // in the folder's identity
    case Field::Chunk: at = bytes.find("\nC ") + 5; break;        // in the chunk's start
    case Field::LastPiece: {
        // The pieces follow the chunk's fixed part; the last one ends them.
        const std::size_t pieces = bytes.find("\nC ") + 1 + 2 + 3 * 21 + 16 + 1 + 16 + 1;
        // Pieces start 100 bytes after the newline before C, 16 bytes each; with two, this picks
        // offset 131, the last byte of the second. The record must have a chunk.
        at = pieces + 16 * record.chunk->pieces.size() - 1;
        break;
    }
    }
    // Swapping to '1' only when the byte is '0' guarantees a change and keeps the length.
    bytes[at] = bytes[at] == '0' ? '1' : '0';
    return bytes;
}

void JournalRecords::overwrite(const TempFolder& dir, const std::string& bytes, const std::string& journalName)
{
    JournalFile journal;
    // The record holds its journal's identity, so a missing file must fail here rather than be
    // created anew.
    const FileResultOr<JournalFile::Lock> lock = journal.open(dir.file(journalName), JournalFile::Absent::Fail);
    EXPECT_TRUE(lock.ok() && *lock == JournalFile::Lock::Held);
    EXPECT_TRUE(journal.writeOver(bytes).ok());
    journal.close();
}

} // namespace kolvane
