// The benchmark's reference packer: the same pack as kolvane-pack (the same list,
// order, line rule and output), written only to be as fast as that design allows,
// so that the benchmark can say how far the real pack is from its floor. Not
// shipped, and free of the real pack's checks, lock and journal.
//
//   kolvane_floor FOLDER EXTENSION      (an extension without * or ?)
//
// The design it keeps: each input is read whole into memory before any of it is
// written; the output is opened and closed once per input file. Within it: one
// reused page-aligned buffer that is never zero-filled, filled by 256 KiB reads;
// the line rule applied to each read while it is in cache, with an AVX2 scan where
// the CPU has it; one write per file; every file opened relative to the folder's
// descriptor; the listing by readdir with its file types and a sort on keys made
// once, skipped when the folder lists in name order or its reverse. Linux only.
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
#include <vector>

namespace {

constexpr std::size_t kRead = 256 * 1024;
constexpr std::size_t kProbe = 4096;
constexpr std::size_t kSlack = 64; // room for whole-vector stores past the text's end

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

// A cache-sized place for the part of a read that has to move.
char* stage()
{
    static char* area = static_cast<char*>(std::aligned_alloc(4096, kRead + 2 * kProbe));
    return area;
}

// Applies the rule to run[0, n), just read; *pendingCr says the text before it ends
// with a CR not yet judged. Returns the run's new length (at most 2n).
std::size_t rewriteRun(char* run, std::size_t n, bool* pendingCr)
{
    const bool settle = *pendingCr && run[0] != '\n';
    *pendingCr = run[n - 1] == '\r';
    const std::size_t judged = n - 1;
    const std::size_t first = kAvx2 ? firstLoneAvx2(run, judged) : firstLoneSse2(run, judged);
    if (first == judged && !settle)
        return n; // CR LF text: scanned, never written
    // Everything from the first byte that moves goes through the stage, then comes
    // back with its LFs.
    const std::size_t from = settle ? 0 : first;
    char* area = stage();
    std::memcpy(area, run + from, n - from);
    area[n - from] = '\0'; // the last byte's successor is judged with the next run
    char* to = run + from;
    if (settle)
        *to++ = '\n';
    char* end = kAvx2 ? expandAvx2(to, area, n - from, judged - from) : expandSse2(to, area, n - from, judged - from);
    return static_cast<std::size_t>(end - run);
}

// ---- the buffer ----------------------------------------------------------------

char* buffer = nullptr;
std::size_t capacity = 0;

// Room for want bytes: anonymous memory is page-aligned and comes zeroed from the
// kernel, so nothing is filled here; pages never written cost no memory. Small
// pages only, as the pack's buffer: a fresh huge page is zeroed (and compacted
// for) inside the read that touches it, which made large packs slower, unevenly.
void reserve(std::size_t want)
{
    if (want <= capacity)
        return;
    if (buffer != nullptr)
        ::munmap(buffer, capacity);
    capacity = (want + (2u << 20) - 1) & ~std::size_t{(2u << 20) - 1};
    void* p = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        die("cannot reserve memory for", std::to_string(want) + " bytes");
    buffer = static_cast<char*>(p);
    ::madvise(buffer, capacity, MADV_NOHUGEPAGE);
}

void growTo(std::size_t want)
{
    if (want <= capacity)
        return;
    const std::size_t bigger = std::max(want, 2 * capacity);
    void* p = ::mremap(buffer, capacity, bigger, MREMAP_MAYMOVE);
    if (p == MAP_FAILED)
        die("cannot grow memory to", std::to_string(bigger) + " bytes");
    buffer = static_cast<char*>(p);
    capacity = bigger;
}

// ---- the pack -------------------------------------------------------------------

// Reads the file whole into the buffer, the rule applied to each read; returns its
// rewritten length.
std::size_t readWhole(int folder, const std::string& name)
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
    const auto size = static_cast<std::size_t>(info.st_size);
    reserve(2 * size + kProbe + 2 * kSlack);
    std::size_t used = 0;
    std::size_t readSoFar = 0;
    bool pendingCr = false;
    for (;;) {
        // The last run up to the size is asked with the probe: a read that stops
        // short exactly at the size has found the end, with no read more.
        std::size_t ask = readSoFar > size ? kRead : kProbe;
        if (readSoFar < size)
            ask = size - readSoFar > kRead ? kRead : size - readSoFar + kProbe;
        growTo(used + 2 * ask + 2 * kSlack);
        const ssize_t got = ::read(fd, buffer + used, ask);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            die("cannot read", name);
        }
        if (got == 0)
            break;
        readSoFar += static_cast<std::size_t>(got);
        used += rewriteRun(buffer + used, static_cast<std::size_t>(got), &pendingCr);
        if (static_cast<std::size_t>(got) < ask && readSoFar == size)
            break;
    }
    if (::close(fd) != 0)
        die("cannot close", name);
    // The end of the text: a waiting CR's LF, or the last line's CR LF.
    if (used > 0 && !(used >= 2 && buffer[used - 2] == '\r' && buffer[used - 1] == '\n')) {
        if (!pendingCr)
            buffer[used++] = '\r';
        buffer[used++] = '\n';
    }
    return used;
}

void append(int folder, const std::string& output, std::size_t length)
{
    const int fd = ::openat(folder, output.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        die("cannot open", output);
    for (std::size_t done = 0; done < length;) {
        const ssize_t put = ::write(fd, buffer + done, length - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            die("cannot write", output);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0)
        die("cannot close", output);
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
    for (const std::string& name : matchingFiles(folder, extension))
        append(folder, output, readWhole(folder, name));
    return 0;
}
