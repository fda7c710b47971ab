#pragma once

#include "platform/files/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolvane {

// What a pack's journal holds: how its output was before the pack and the
// append under way, in one record of fixed length that each append writes
// over in place.
class PackJournalRecord {
public:
    // The bytes of one append: where the output ends before it and after it,
    // and its first and last bytes (kEdge at most), which tell its bytes from
    // another program's.
    struct Append {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::string head;
        std::string tail;
    };
    static constexpr std::size_t kEdge = 32;

    // What putting the output back needs: its bare name, whether it was there
    // before the pack, which file it was and how long, and the append under way.
    struct Record {
        std::string outputName;
        bool existed = false;
        FileIdentity identity;
        std::uint64_t size = 0;
        // Written before each append; none when the record of it was torn (a
        // power cut while it was rewritten).
        std::optional<Append> lastAppend;
    };

    // No journal of ours is longer: anything longer is not read past it.
    static constexpr std::size_t kSizeLimit = 640;

    // The record of appending data at start.
    static Append appendOf(std::uint64_t start, std::string_view data);

    // Every record of one output has one length, so that each append's record
    // is written over the one before, in place.
    static std::string encode(const Record& record);
    // Puts append in place of the one encoded (a record encode made): what
    // encode gives for the record with that append, made in place.
    static void rewriteAppend(std::string& encoded, const Append& append);
    // Empty for anything but a whole record: a journal cut short by a crash
    // was written before any append, so there is nothing to put back.
    static std::optional<Record> decode(std::string_view bytes);
    // Whether bytes can be a journal of ours, whole or cut short: no longer
    // than kSizeLimit, and empty or starting with our magic.
    static bool mayBeOurs(std::string_view bytes);
};

} // namespace kolvane
