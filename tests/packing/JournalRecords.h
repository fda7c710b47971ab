#pragma once

#include "packing/PackJournalRecord.h"

#include <string>
#include <string_view>

namespace kolvane {

class TempFolder;

// Journals as a pack cut off at a chosen point leaves them, in a real folder,
// and the same torn at a named field: the one way tests make records.
class JournalRecords {
public:
    // The fields a record can be torn at (one byte changed in it).
    enum class Field {
        Magic,     // the version line: no record of ours at all
        Header,    // the part written durably before the output is touched
        Chunk,     // the chunk's numbers, written over for every chunk
        LastPiece, // the hash of the chunk's last piece
    };

    // The record of a pack that found alldata.txt in dir as it is now (or none,
    // when it is absent and output is the file the pack made), had appended
    // packed[0, chunkStart) and was writing packed[chunkStart, chunkEnd) as
    // its chunk under way. The folder and journal identities are filled in by
    // write.
    static PackJournalRecord::Record cutOff(const TempFolder& dir, bool existed, std::uint64_t oldSize,
                                            std::string_view packed, std::size_t chunkStart, std::size_t chunkEnd);
    // Writes record as the journal journalName in dir (a real journal file,
    // whose identity and folder's the record then holds).
    static PackJournalRecord::Record write(const TempFolder& dir, PackJournalRecord::Record record,
                                           const std::string& journalName = "alldata-journal-txt");
    // The record's bytes with field torn.
    static std::string torn(const PackJournalRecord::Record& record, Field field);
    // Writes bytes over journalName in dir in place, keeping it the same file.
    static void overwrite(const TempFolder& dir, const std::string& bytes,
                          const std::string& journalName = "alldata-journal-txt");
};

} // namespace kolvane
