/*
 * Turns a pack's journal record into text and back, with hashes that tell whether the recorded
 * text is intact. encode builds the full text and rewrite replaces its front; both use header and
 * chunkPart, whose field order and widths decode and decodeChunk must mirror. Header and chunk
 * carry separate checks, so a damaged chunk leaves the header usable. Proof keeps a running hash
 * of the appended data: chunkOf describes the next data from the current state, then add takes in
 * that same data.
 */
#include "packing/PackJournalRecord.h"

#include <charconv>
#include <cstring>

namespace kolvane {

namespace {

constexpr std::string_view kMagic = "kolvane-journal";
constexpr std::string_view kVersionLine = "kolvane-journal 4\n";
constexpr char kHex[] = "0123456789abcdef";
constexpr std::size_t kNumber = 20; // decimal digits of any 64-bit number
constexpr std::size_t kHash = 16;   // hex digits of a hash
constexpr std::size_t kNameMax = 255;

constexpr std::uint64_t kK1 = 0x9e3779b185ebca87u;
constexpr std::uint64_t kK2 = 0xc2b2ae3d27d4eb4fu;
constexpr std::uint64_t kK3 = 0x165667b19e3779f9u;

// by must lie in 1 to 63: at 0 the right shift would be by 64, which is undefined.
std::uint64_t rotl(std::uint64_t value, int by)
{
    return (value << by) | (value >> (64 - by));
}

// Copying lets at be unaligned. The word comes in the machine's own byte order, so the hashes
// depend on that order too.
std::uint64_t load(const char* at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;
}

// Each step can be undone, as the multipliers are odd, so two different inputs never meet in one
// result.
std::uint64_t avalanche(std::uint64_t h)
{
    h ^= h >> 33;
    h *= kK2;
    h ^= h >> 29;
    h *= kK3;
    h ^= h >> 32;
    return h;
}

// One piece's hash folded into a running hash, in order.
std::uint64_t fold(std::uint64_t running, std::uint64_t piece)
{
    return avalanche((rotl(running, 29) ^ piece) * kK1);
}

constexpr std::uint64_t kSeed = 0x6b6f6c76616e6531u;

// ---- writing

void putNumber(std::string& text, std::uint64_t value)
{
    // The largest value, 18446744073709551615, just fits, so to_chars cannot fail here. 42 goes
    // out as eighteen zeros, "42" and a space; the fixed width keeps every later field in place
    // when a value grows.
    char digits[kNumber];
    const auto [end, error] = std::to_chars(digits, digits + kNumber, value);
    const std::size_t size = static_cast<std::size_t>(end - digits);
    text.append(kNumber - size, '0').append(digits, size).push_back(' ');
}

// Highest hex digit first, with leading zeros kept: 0x2a gives fourteen zeros and "2a".
void putHash(std::string& text, std::uint64_t value)
{
    for (int i = static_cast<int>(kHash) - 1; i >= 0; --i)
        text.push_back(kHex[(value >> (4 * i)) & 0xF]);
}

void putIdentity(std::string& text, const FileIdentity& id)
{
    putNumber(text, id.volume);
    putNumber(text, id.file);
    putNumber(text, id.fileHigh);
}

// The header: whether the output existed, the folder, the journal, the output
// (or '-' and zeros while it is not made), the old size, the name, a check.
std::string header(const PackJournalRecord::Record& record)
{
    std::string text(kVersionLine);
    text.append(record.existed ? "existed " : "new     ");
    putIdentity(text, record.folder);
    putIdentity(text, record.journal);
    text.append(record.output ? "y " : "- ");
    putIdentity(text, record.output.value_or(FileIdentity{}));
    putNumber(text, record.size);
    const std::string& name = record.outputName;
    // The length goes first, as three digits (47 gives "047"), so the name itself may hold spaces
    // or colons without confusing the reader.
    text.push_back(static_cast<char>('0' + name.size() / 100));
    text.push_back(static_cast<char>('0' + name.size() / 10 % 10));
    text.push_back(static_cast<char>('0' + name.size() % 10));
    text.append(":").append(name).append(" ");
    // The check covers all text so far, from the version line to the space after the name; decode
    // must hash exactly the same span.
    putHash(text, PackJournalRecord::hashOf(text));
    text.push_back('\n');
    return text;
}

// The chunk's part, up to its last piece: 'C' (or '-' with no chunk), its start,
// end, running hash and count, a check of those and the pieces, the pieces.
std::string chunkPart(const std::optional<PackJournalRecord::Chunk>& chunk)
{
    std::string text(chunk ? "C " : "- ");
    const PackJournalRecord::Chunk none;
    const PackJournalRecord::Chunk& c = chunk ? *chunk : none;
    putNumber(text, c.start);
    putNumber(text, c.end);
    putHash(text, c.before);
    text.push_back(' ');
    putNumber(text, c.pieces.size());
    std::string pieces;
    for (const std::uint64_t piece : c.pieces)
        putHash(pieces, piece);
    // The check stands between the two parts it covers, so decodeChunk has to join them again,
    // without it, before hashing.
    putHash(text, PackJournalRecord::hashOf(text + pieces));
    text.push_back(' ');
    return text + pieces;
}

// The mark (2), three numbers of 21, then two hashes of 17 with their spaces: 99 bytes before the
// first piece. A change to chunkPart's fields must be made here as well.
constexpr std::size_t kChunkFixed = 2 + 3 * (kNumber + 1) + kHash + 1 + kHash + 1;
// The last byte is the newline that encode puts after the padding.
constexpr std::size_t kChunkPart = kChunkFixed + PackJournalRecord::kMaxPieces * kHash + 1;
// The version line, "existed ", three identities, "y ", the size, the longest name and its check.
constexpr std::size_t kLongestHeader = 18 + 8 + 9 * (kNumber + 1) + 2 + kNumber + 1 + 4 + kNameMax + 1 + kHash + 1;
static_assert(kLongestHeader + kChunkPart <= PackJournalRecord::kSizeLimit,
              "a record is written over in one page, which a killed write never tears");

// ---- reading

bool number(std::string_view& text, std::uint64_t& value)
{
    // All 20 characters must be digits and a space must follow. A value past 64 bits fails in
    // from_chars, and text moves on only when the whole field was good.
    if (text.size() < kNumber + 1 || text[kNumber] != ' ')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + kNumber, value);
    if (error != std::errc() || end != text.data() + kNumber)
        return false;
    text.remove_prefix(kNumber + 1);
    return true;
}

bool hash(std::string_view& text, std::uint64_t& value)
{
    if (text.size() < kHash)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + kHash, value, 16);
    if (error != std::errc() || end != text.data() + kHash)
        return false;
    text.remove_prefix(kHash);
    return true;
}

bool identity(std::string_view& text, FileIdentity& id)
{
    return number(text, id.volume) && number(text, id.file) && number(text, id.fileHigh);
}

bool word(std::string_view& text, std::string_view expected)
{
    if (!text.starts_with(expected))
        return false;
    text.remove_prefix(expected.size());
    return true;
}

std::optional<PackJournalRecord::Chunk> decodeChunk(std::string_view text)
{
    const std::string_view whole = text;
    const bool some = text.starts_with("C ");
    if (!some && !text.starts_with("- "))
        return std::nullopt;
    text.remove_prefix(2);
    PackJournalRecord::Chunk chunk;
    std::uint64_t count = 0;
    std::uint64_t check = 0;
    // count is bounded before it is multiplied by kHash below, so the product cannot overflow. An
    // end before the start is refused, so end - start never wraps.
    if (!number(text, chunk.start) || !number(text, chunk.end) || !hash(text, chunk.before) || !word(text, " ")
        || !number(text, count) || count > PackJournalRecord::kMaxPieces || chunk.end < chunk.start)
        return std::nullopt;
    const std::string_view checked = whole.substr(0, whole.size() - text.size());
    // Text beyond the counted pieces is ignored: it is padding, or pieces left by a longer chunk
    // that rewrite did not cover.
    if (!hash(text, check) || !word(text, " ") || text.size() < count * kHash)
        return std::nullopt;
    const std::string_view pieces = text.substr(0, count * kHash);
    if (PackJournalRecord::hashOf(std::string(checked).append(pieces)) != check)
        return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t piece = 0;
        // The result needs no test: the length was tested above and the check has matched these
        // digits.
        hash(text, piece);
        chunk.pieces.push_back(piece);
    }
    if (!some)
        return std::nullopt;
    return chunk;
}

} // namespace

std::uint64_t PackJournalRecord::hashOf(std::string_view bytes)
{
    const char* at = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    std::uint64_t h;
    // Whole 32-byte blocks go through the lanes, then whole words, then the tail: 45 bytes make
    // one block, one word and 5 bytes.
    if (size >= 32) {
        // Four lanes, so that a long piece is hashed at the speed of memory; named
        // one by one, as an array the compiler kept them in memory (half the speed).
        std::uint64_t v0 = kSeed + kK1 + kK2, v1 = kSeed + kK2, v2 = kSeed, v3 = kSeed - kK1;
        for (; i + 32 <= size; i += 32) {
            v0 = rotl(v0 + load(at + i) * kK2, 31) * kK1;
            v1 = rotl(v1 + load(at + i + 8) * kK2, 31) * kK1;
            v2 = rotl(v2 + load(at + i + 16) * kK2, 31) * kK1;
            v3 = rotl(v3 + load(at + i + 24) * kK2, 31) * kK1;
        }
        h = rotl(v0, 1) + rotl(v1, 7) + rotl(v2, 12) + rotl(v3, 18);
        for (const std::uint64_t lane : {v0, v1, v2, v3})
            h = (h ^ (rotl(lane * kK2, 31) * kK1)) * kK1 + kK3;
    } else {
        h = kSeed + kK3;
    }
    // The size is mixed in because the tail is filled up with zeros: without it, a tail ending in
    // zero bytes could pass for a shorter one.
    h += size;
    for (; i + 8 <= size; i += 8)
        h = rotl(h ^ (rotl(load(at + i) * kK2, 31) * kK1), 27) * kK1 + kK3;
    if (i < size) {
        std::uint64_t rest = 0;
        std::memcpy(&rest, at + i, size - i);
        h = rotl(h ^ (rest * kK1), 23) * kK2 + kK3;
    }
    return avalanche(h);
}

PackJournalRecord::Proof::Proof(std::uint64_t base) : end_(base), whole_(kSeed) {}

// Pieces are cut at multiples of kPage in the output, not in data: starting 100 bytes past a
// boundary, the first piece has at most kPage - 100 bytes. The state is left as it was, and the
// chunk's before is the hash up to its start.
PackJournalRecord::Chunk PackJournalRecord::Proof::chunkOf(std::string_view data) const
{
    Chunk chunk{end_, end_ + data.size(), value(), {}};
    std::uint64_t at = end_;
    while (!data.empty()) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kPage - at % kPage, data.size()));
        chunk.pieces.push_back(hashOf(data.substr(0, piece)));
        data.remove_prefix(piece);
        at += piece;
    }
    return chunk;
}

// chunk must be what chunkOf gave for this data at this end_, since pieces are taken by position.
// A page filled over several calls is gathered in partial_ and hashed once complete, so the
// running hash does not depend on how the data was split into chunks.
void PackJournalRecord::Proof::add(std::string_view data, const Chunk& chunk)
{
    std::size_t piece = 0;
    while (!data.empty()) {
        const std::size_t room = static_cast<std::size_t>(kPage - end_ % kPage);
        const std::size_t size = std::min(room, data.size());
        if (partial_.empty() && size == room) {
            // A whole piece of this chunk: its hash is the one recorded.
            whole_ = fold(whole_, chunk.pieces[piece]);
        } else {
            partial_.append(data.substr(0, size));
            if (size == room) {
                whole_ = fold(whole_, hashOf(partial_));
                partial_.clear();
            }
        }
        data.remove_prefix(size);
        end_ += size;
        ++piece;
    }
}

// An unfinished page is folded into the result only, not into whole_, because later data may still
// extend it.
std::uint64_t PackJournalRecord::Proof::value() const
{
    return partial_.empty() ? whole_ : fold(whole_, hashOf(partial_));
}

std::string PackJournalRecord::encode(const Record& record)
{
    std::string text = header(record) + chunkPart(record.chunk);
    // Padded to the length of the longest chunk, so that every record of this
    // output is written over the one before in place.
    text.resize(header(record).size() + kChunkPart - 1, ' ');
    text.push_back('\n');
    return text;
}

// encoded must come from encode for the same output name, as the header's length varies with the
// name alone. Only the returned number of leading bytes has changed and needs writing.
std::size_t PackJournalRecord::rewrite(std::string& encoded, const Record& record)
{
    const std::string part = header(record) + chunkPart(record.chunk);
    encoded.replace(0, part.size(), part);
    return part.size();
}

std::optional<PackJournalRecord::Record> PackJournalRecord::decode(std::string_view bytes)
{
    if (bytes.size() > kSizeLimit || !word(bytes, kVersionLine))
        return std::nullopt;
    const std::string_view whole = bytes;
    Record record;
    if (word(bytes, "existed "))
        record.existed = true;
    else if (!word(bytes, "new     "))
        return std::nullopt;
    FileIdentity output;
    if (!identity(bytes, record.folder) || !identity(bytes, record.journal))
        return std::nullopt;
    const bool made = bytes.starts_with("y ");
    if (!made && !bytes.starts_with("- "))
        return std::nullopt;
    bytes.remove_prefix(2);
    // The output's identity is parsed even after "- ", to step over its zeros; it is then dropped.
    if (!identity(bytes, output) || !number(bytes, record.size) || bytes.size() < 4 || bytes[3] != ':')
        return std::nullopt;
    std::size_t nameSize = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + 3, nameSize);
    if (error != std::errc() || end != bytes.data() + 3 || nameSize == 0 || nameSize > kNameMax
        || bytes.size() < 4 + nameSize + 1 + kHash + 1)
        return std::nullopt;
    record.outputName = std::string(bytes.substr(4, nameSize));
    bytes.remove_prefix(4 + nameSize);
    std::uint64_t check = 0;
    // bytes now starts at the space after the name; the 1 counts that space in, as header hashed
    // it too.
    const std::size_t checked = kVersionLine.size() + whole.size() - bytes.size() + 1;
    if (!word(bytes, " ") || !hash(bytes, check) || !word(bytes, "\n")
        || check != hashOf(std::string(kVersionLine).append(whole.substr(0, checked - kVersionLine.size())))
        || record.outputName.find_first_of("/\\") != std::string::npos)
        return std::nullopt;
    if (made)
        record.output = output;
    // The chunk's part is all that is written over without a sync: torn, it
    // tells nothing, and the rest still holds.
    record.chunk = decodeChunk(bytes);
    return record;
}

// True also for a text cut off within the magic word, even an empty one, and for other version
// numbers, which decode refuses.
bool PackJournalRecord::mayBeOurs(std::string_view bytes)
{
    return bytes.size() <= kSizeLimit && bytes.starts_with(kMagic.substr(0, std::min(bytes.size(), kMagic.size())));
}

} // namespace kolvane
