#pragma once

#include "platform/files/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvane {

// What a pack's journal holds: where it is (its folder and itself), how the
// output was before the pack, and a proof of the chunk under way, in one
// record of fixed length that each chunk writes over in place.
//
// The proof lets recovery tell every byte it would cut as the pack's own: a
// running hash of the pack's bytes before the chunk and one hash per page of
// the chunk. Pages are the file's 4 KiB pages (a killed write stops at the end
// of one); the pack's bytes are cut into pieces at every page boundary, the
// first piece starting at the output's old end.
class PackJournalRecord {
public:
    static constexpr std::uint64_t kPage = 4096;
    // The largest chunk one record proves: appends longer than this are
    // recorded and written a chunk at a time. Small enough that the longest
    // record fits in one page, which a write killed part way never tears.
    static constexpr std::size_t kChunk = std::size_t(1) << 19;
    // Pieces of one chunk: a chunk that does not start at a page boundary
    // touches one page more than it fills.
    static constexpr std::size_t kMaxPieces = kChunk / kPage + 1;

    // One chunk under way: it starts at start and ends at end; before is the
    // running hash of the pack's bytes up to start; pieces the hash of each of
    // its pieces, in order.
    struct Chunk {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::uint64_t before = 0;
        std::vector<std::uint64_t> pieces;
    };

    struct Record {
        std::string outputName; // bare
        bool existed = false;   // the output was there before the pack
        FileIdentity folder;    // the folder the journal and the output are in
        FileIdentity journal;   // the journal itself: each pack's is a new file
        // The output; none while the pack that makes it has not made it yet.
        std::optional<FileIdentity> output;
        std::uint64_t size = 0; // the output's length before the pack
        // None before the first chunk, and when its record was torn (a power cut
        // while it was written over).
        std::optional<Chunk> chunk;
    };

    // No journal of ours is longer (one page): anything longer is not read past it.
    static constexpr std::size_t kSizeLimit = 4096;

    // Every record of one output has one length (an empty name, a chunk of
    // kMaxPieces pieces), so that each chunk's record is written over the one
    // before, in place.
    static std::string encode(const Record& record);
    // Rewrites encoded (a record encode made for the same output name) to hold
    // record, in place, and tells how many of its first bytes changed: writing
    // those over the journal leaves the record encode gives.
    static std::size_t rewrite(std::string& encoded, const Record& record);
    // Empty for anything but a whole record of ours: a journal cut short by a
    // crash was written before the output was touched.
    static std::optional<Record> decode(std::string_view bytes);
    // Whether bytes can be a journal of ours, whole or cut short: no longer
    // than kSizeLimit, and empty or starting with our magic.
    static bool mayBeOurs(std::string_view bytes);

    // The 64-bit hash of one piece. It tells a pack's bytes from others'
    // written by mistake, not from anyone's on purpose: no key, no secret.
    static std::uint64_t hashOf(std::string_view bytes);

    // The running hash of a pack's bytes, from the output's old end on, as the
    // pack appends them and as recovery reads them back.
    class Proof {
    public:
        explicit Proof(std::uint64_t base);
        // The record of appending data (kChunk bytes at most) next.
        Chunk chunkOf(std::string_view data) const;
        // data, recorded in chunk (chunkOf's), was appended.
        void add(std::string_view data, const Chunk& chunk);
        // data was appended (recovery's reading back).
        void add(std::string_view data) { add(data, chunkOf(data)); }
        // Where the bytes added end.
        std::uint64_t end() const { return end_; }
        // The running hash of every byte added.
        std::uint64_t value() const;

    private:
        std::uint64_t end_;
        std::uint64_t whole_; // over the pieces that end at a page boundary
        std::string partial_; // the piece after them, shorter than a page
    };
};

} // namespace kolvane
