// The benchmark's reference packer: the same pack as kolvane-pack (the same list,
// order, line rule and output), written only to be as fast as that design allows,
// so that the benchmark can say how far the real pack is from its floor. Not
// shipped; free of the real pack's lock, messages and putting back.
//
//   kolvane_floor FOLDER EXTENSION      (an extension without * or ?)
//
// The design it keeps, and the safety calls the pack makes: each input streamed in
// 1 MiB chunks into one reused buffer, read up to the size it had when opened, the
// line rule applied to each chunk in cache (in place when it has no lone CR, else
// written once into a second reused buffer), a CR ending a chunk carried to the
// next; one output descriptor held for the whole pack, before each append an fstat
// of it and an fstatat of its name (KOLVANE_FLOOR_CHECK=descriptor: the fstat
// alone; =reopen: the output opened, checked and closed for each append), and one
// journal record (a pwrite in place) before each append
// (KOLVANE_FLOOR_RECORD=file: before each file's first append only);
// KOLVANE_FLOOR_CLASSIFY=1: each file's first chunk through the pack's own test
// for UTF-16 and UTF-32 (TextClassifier), KOLVANE_FLOOR_PROOF=1: every append
// through the pack's own proof of its bytes (PackJournalRecord), as the pack
// does; the journal
// made durable once at the start, the output at the end. Every file opened
// relative to the folder's descriptor; the listing by readdir with its file types
// and a sort on keys made once, skipped when the folder lists in name order or its
// reverse, with an AVX2 scan where the CPU has it. Linux only.
#include "packing/PackJournalRecord.h"
#include "packing/TextClassifier.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <immintrin.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kChunk = 1024 * 1024;
constexpr std::size_t kChunkAt = 64;
constexpr std::size_t kSlack = 64; // room for whole-vector loads and stores past a chunk's end

[[noreturn]] void die(const char* what, const std::string& name)
{
    std::fprintf(stderr, "kolvane_floor: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
    std::exit(3);
}

// ---- the line rule ------------------------------------------------------------

bool haveAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
const bool kAvx2 = haveAvx2();

[[gnu::target("avx2")]] inline std::uint32_t loneMask32(const char* p)
{
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_andnot_si256(
        _mm256_cmpeq_epi8(next, _mm256_set1_epi8('\n')), _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\r')))));
}

inline std::uint32_t loneMask16(const char* p)
{
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_andnot_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(here, _mm_set1_epi8('\r')))));
}

// The first lone CR among p[0, n), p[n] read as the last one's successor; n if none.
[[gnu::target("avx2")]] std::size_t firstLoneAvx2(const char* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const std::uint64_t mask = loneMask32(p + i) | std::uint64_t{loneMask32(p + i + 32)} << 32;
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctzll(mask));
    }
    for (; i < n; ++i)
        if (p[i] == '\r' && p[i + 1] != '\n')
            return i;
    return n;
}
std::size_t firstLoneSse2(const char* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        if (const std::uint32_t mask = loneMask16(p + i))
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    for (; i < n; ++i)
        if (p[i] == '\r' && p[i + 1] != '\n')
            return i;
    return n;
}

// Copies length bytes forward in whole 32-byte pieces: up to 31 bytes past each end
// are read and written, which the slack covers.
[[gnu::target("avx2")]] inline void copyLong(char* to, const char* from, std::size_t length)
{
    for (std::size_t k = 0; k < length; k += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + k)));
}
inline void copyLong16(char* to, const char* from, std::size_t length)
{
    for (std::size_t k = 0; k < length; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k)));
}

// For eight bytes whose lone CRs are the bits of m: the shuffle that spreads them
// over the first 8 + popcount(m) bytes of sixteen with a zero after each lone CR,
// and the LFs for those zeros.
struct Spread {
    alignas(16) unsigned char shuffle[256][16];
    alignas(16) unsigned char lfs[256][16];
};
constexpr Spread makeSpread()
{
    Spread spread{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned length = 0;
        for (unsigned j = 0; j < 16; ++j)
            spread.shuffle[m][j] = 0x80;
        for (unsigned b = 0; b < 8; ++b) {
            spread.shuffle[m][length++] = static_cast<unsigned char>(b);
            if (m & (1u << b))
                spread.lfs[m][length++] = '\n';
        }
    }
    return spread;
}
constexpr Spread kSpread = makeSpread();

// Writes from[0, n) to to, an LF after each lone CR among from[0, judged); returns the
// end written. from has kSlack readable bytes past n, to has room for them.
[[gnu::target("avx2")]] char* expandAvx2(char* to, const char* from, std::size_t n, std::size_t judged)
{
    std::size_t segment = 0;
    std::size_t i = 0;
    for (; i + 32 <= judged; i += 32) {
        std::uint32_t mask = loneMask32(from + i);
        if ((mask & (mask - 1)) != 0) {
            // Two lone CRs or more: the block eight bytes at a time.
            copyLong(to, from + segment, i - segment);
            to += i - segment;
            for (std::size_t g = 0; g < 32; g += 8) {
                const unsigned m = (mask >> g) & 0xFF;
                const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i + g));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                                 _mm_or_si128(_mm_shuffle_epi8(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                                          kSpread.shuffle[m]))),
                                              _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.lfs[m]))));
                to += 8 + __builtin_popcount(m);
            }
            segment = i + 32;
            continue;
        }
        while (mask != 0) {
            const std::size_t cr = i + static_cast<std::size_t>(__builtin_ctz(mask));
            mask &= mask - 1;
            copyLong(to, from + segment, cr + 1 - segment);
            to += cr + 1 - segment;
            *to++ = '\n';
            segment = cr + 1;
        }
    }
    for (; i < judged; ++i) {
        if (from[i] == '\r' && from[i + 1] != '\n') {
            copyLong(to, from + segment, i + 1 - segment);
            to += i + 1 - segment;
            *to++ = '\n';
            segment = i + 1;
        }
    }
    copyLong(to, from + segment, n - segment);
    return to + (n - segment);
}
char* expandSse2(char* to, const char* from, std::size_t n, std::size_t judged)
{
    std::size_t segment = 0;
    std::size_t i = 0;
    for (; i + 16 <= judged; i += 16) {
        std::uint32_t mask = loneMask16(from + i);
        while (mask != 0) {
            const std::size_t cr = i + static_cast<std::size_t>(__builtin_ctz(mask));
            mask &= mask - 1;
            copyLong16(to, from + segment, cr + 1 - segment);
            to += cr + 1 - segment;
            *to++ = '\n';
            segment = cr + 1;
        }
    }
    for (; i < judged; ++i) {
        if (from[i] == '\r' && from[i + 1] != '\n') {
            copyLong16(to, from + segment, i + 1 - segment);
            to += i + 1 - segment;
            *to++ = '\n';
            segment = i + 1;
        }
    }
    copyLong16(to, from + segment, n - segment);
    return to + (n - segment);
}

// ---- the pack -------------------------------------------------------------------

// One reused read buffer (with a byte of room before a chunk and slack past it) and
// one reused buffer for chunks that gain LFs: memory stays the same for any file.
char* readArea = nullptr;
char* outArea = nullptr;

void allocateAreas()
{
    const auto area = [](std::size_t bytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            die("cannot reserve memory for", std::to_string(bytes) + " bytes");
        return static_cast<char*>(p);
    };
    readArea = area(kChunkAt + kChunk + kSlack);
    outArea = area(2 * kChunk + 4 + kSlack);
}

// How the output is checked before each append: on the held descriptor and at its
// name (as the pack does), on the held descriptor alone, or opened, checked and
// closed each time.
enum class Check { Name, Descriptor, Reopen };

// The pack's proof of its bytes (page checksums and a running one), when asked.
std::optional<kolvane::PackJournalRecord::Proof> proof;

struct Output {
    int folder = -1;
    Check check = Check::Name;
    int fd = -1;
    int journal = -1;
    std::uint64_t size = 0; // as this program's last write left it
    bool recordPerChunk = true;
};

// What the pack does before each append: the output's size and identity from its
// descriptor, and the append's extent recorded in the journal.
void append(Output& out, const std::string& name, const char* data, std::size_t length)
{
    if (out.check == Check::Reopen) {
        out.fd = ::openat(out.folder, name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (out.fd < 0)
            die("cannot open", name);
    }
    struct stat info {};
    if (::fstat(out.fd, &info) != 0)
        die("cannot stat", name);
    if (static_cast<std::uint64_t>(info.st_size) != out.size) {
        errno = EBUSY;
        die("changed by another program:", name);
    }
    if (out.check == Check::Name) {
        struct stat named {};
        if (::fstatat(out.folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != info.st_ino ||
            named.st_dev != info.st_dev) {
            errno = EBUSY;
            die("replaced by another file:", name);
        }
    }
    if (out.recordPerChunk) {
        char record[64];
        const int length2 = std::snprintf(record, sizeof record, "%llu %llu\n",
                                          static_cast<unsigned long long>(out.size),
                                          static_cast<unsigned long long>(out.size + length));
        if (::pwrite(out.journal, record, static_cast<std::size_t>(length2), 0) != length2)
            die("cannot write the journal of", name);
    }
    if (proof)
        proof->add({data, length});
    for (std::size_t done = 0; done < length;) {
        const ssize_t put = ::write(out.fd, data + done, length - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            die("cannot write", name);
        }
        done += static_cast<std::size_t>(put);
    }
    out.size += length;
    if (out.check == Check::Reopen && ::close(out.fd) != 0)
        die("cannot close", name);
}

// Converts chunk[0, n) (the text's end added when last) and returns where its bytes
// are: in place when no lone CR is in it, else written once into the out area.
std::pair<const char*, std::size_t> convert(char* chunk, std::size_t n, bool last, bool* pendingCr, bool* endsLine,
                                            char* lastByte)
{
    const char* data = chunk;
    std::size_t length = n;
    if (n > 0) {
        const bool settle = *pendingCr && chunk[0] != '\n';
        *pendingCr = chunk[n - 1] == '\r';
        const std::size_t judged = n - 1;
        const std::size_t first = kAvx2 ? firstLoneAvx2(chunk, judged) : firstLoneSse2(chunk, judged);
        if (first == judged) {
            if (settle) {
                *--chunk = '\n';
                data = chunk;
                ++length;
            }
        } else {
            char* to = outArea;
            if (settle)
                *to++ = '\n';
            std::memcpy(to, chunk, first);
            to += first;
            char* end = kAvx2 ? expandAvx2(to, chunk + first, n - first, judged - first)
                              : expandSse2(to, chunk + first, n - first, judged - first);
            data = outArea;
            length = static_cast<std::size_t>(end - outArea);
        }
        *endsLine = length >= 2 ? data[length - 2] == '\r' && data[length - 1] == '\n'
                                : *lastByte == '\r' && data[0] == '\n';
        *lastByte = data[length - 1];
    }
    if (last) {
        // The end of the text: a waiting CR's LF, or the last line's CR LF.
        char* end = const_cast<char*>(data) + length;
        if (*pendingCr) {
            *end = '\n';
            ++length;
        } else if (!*endsLine) {
            end[0] = '\r';
            end[1] = '\n';
            length += 2;
        }
        *pendingCr = false;
    }
    return {data, length};
}

bool classify = false;

// Appends the file, chunk by chunk, each converted while it is in cache; reads
// stop at the size the file had when opened.
void packFile(int folder, const std::string& name, Output& out, const std::string& output)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        die("cannot open", name);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        die("cannot stat", name);
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        die("not a regular file:", name);
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t done = 0;
    bool pendingCr = false;
    bool endsLine = true; // the text so far is empty or ends with CR LF
    char lastByte = 0;
    char* const chunk = readArea + kChunkAt;
    bool first = true;
    for (;;) {
        const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - done));
        ssize_t got = 0;
        if (ask > 0) {
            got = ::read(fd, chunk, ask);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                die("cannot read", name);
            }
            if (got == 0) {
                errno = EIO;
                die("cut short while read:", name);
            }
        }
        done += static_cast<std::size_t>(got);
        // The pack's refusal of UTF-16 and UTF-32, on a file's first bytes, when asked.
        if (first && classify &&
            kolvane::TextClassifier::wideTextOf({chunk, static_cast<std::size_t>(got)}).has_value()) {
            errno = EINVAL;
            die("wide text:", name);
        }
        const bool last = done == size;
        if (last && ::close(fd) != 0)
            die("cannot close", name);
        const auto [data, length] = convert(chunk, static_cast<std::size_t>(got), last, &pendingCr, &endsLine, &lastByte);
        if (!out.recordPerChunk && first) {
            char record[64];
            const int n = std::snprintf(record, sizeof record, "%llu\n", static_cast<unsigned long long>(out.size));
            if (::pwrite(out.journal, record, static_cast<std::size_t>(n), 0) != n)
                die("cannot write the journal of", output);
        }
        first = false;
        append(out, output, data, length);
        if (last)
            return;
    }
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Regular files (links followed) named *.EXTENSION, ASCII case folded, sorted on
// the folded name, then on the bytes.
std::vector<std::string> matchingFiles(int folder, const std::string& extension)
{
    const int listed = ::dup(folder);
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (dir == nullptr)
        die("cannot list", "the folder");
    std::string suffix = "." + extension;
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), lower);
    std::vector<std::pair<std::string, std::string>> keyed; // folded name, name
    while (const dirent* entry = ::readdir(dir)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (length < suffix.size())
            continue;
        bool matches = true;
        for (std::size_t k = 0; k < suffix.size() && matches; ++k)
            matches = lower(entry->d_name[length - suffix.size() + k]) == suffix[k];
        if (!matches)
            continue;
        if (entry->d_type != DT_REG) {
            struct stat info {};
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
                continue;
            if (::fstatat(folder, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
                continue;
        }
        std::string name(entry->d_name, length);
        std::string key = name;
        std::transform(key.begin(), key.end(), key.begin(), lower);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    ::closedir(dir);
    // As the pack does: a folder that lists in name order or its reverse is not sorted again.
    if (std::is_sorted(keyed.rbegin(), keyed.rend()))
        std::reverse(keyed.begin(), keyed.end());
    else if (!std::is_sorted(keyed.begin(), keyed.end()))
        std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& entry : keyed)
        names.push_back(std::move(entry.second));
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kolvane_floor FOLDER EXTENSION\n");
        return 2;
    }
    const int folder = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        die("cannot open", argv[1]);
    const std::string extension = argv[2];
    const std::string output = "alldata." + extension;
    const std::vector<std::string> names = matchingFiles(folder, extension);
    allocateAreas();
    Output out;
    const char* per = std::getenv("KOLVANE_FLOOR_RECORD");
    out.recordPerChunk = per == nullptr || std::string(per) != "file";
    const char* check = std::getenv("KOLVANE_FLOOR_CHECK");
    out.check = check == nullptr || std::string(check) == "name" ? Check::Name
        : std::string(check) == "descriptor"                    ? Check::Descriptor
                                                                 : Check::Reopen;
    out.folder = folder;
    const char* classifying = std::getenv("KOLVANE_FLOOR_CLASSIFY");
    classify = classifying != nullptr && std::string(classifying) == "1";
    const char* proving = std::getenv("KOLVANE_FLOOR_PROOF");
    out.fd = ::openat(folder, output.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (out.fd < 0)
        die("cannot open", output);
    struct stat info {};
    if (::fstat(out.fd, &info) != 0)
        die("cannot stat", output);
    out.size = static_cast<std::uint64_t>(info.st_size);
    if (proving != nullptr && std::string(proving) == "1")
        proof.emplace(out.size);
    if (out.check == Check::Reopen && ::close(out.fd) != 0)
        die("cannot close", output);
    // The journal: made durable once, then one record rewritten in place, unsynced.
    const std::string journalName = ".floor-journal." + extension;
    out.journal = ::openat(folder, journalName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out.journal < 0 || ::fsync(out.journal) != 0)
        die("cannot make the journal of", output);
    for (const std::string& name : names)
        packFile(folder, name, out, output);
    if (out.check == Check::Reopen)
        out.fd = ::openat(folder, output.c_str(), O_WRONLY | O_CLOEXEC);
    if (::fsync(out.fd) != 0 || ::close(out.fd) != 0)
        die("cannot finish", output);
    if (::ftruncate(out.journal, 0) != 0 || ::fsync(out.journal) != 0 || ::close(out.journal) != 0 ||
        ::unlinkat(folder, journalName.c_str(), 0) != 0)
        die("cannot let the journal of", output);
    return 0;
}
