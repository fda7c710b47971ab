#include "packing/LineEnds.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kolvane {

namespace {

constexpr std::size_t kPiece = 16;

void copyPiece(char* to, const char* from)
{
    char piece[kPiece];
    std::memcpy(piece, from, kPiece);
    std::memcpy(to, piece, kPiece);
}

// Moves [from, from + length) up by shift >= kPiece, with at least kPiece bytes
// readable below from. Pieces go from the top down; the lowest piece is a whole
// one ending at the run's end, so it also writes up to kPiece - 1 bytes just
// below the run's destination, none of them below from: the caller rewrites them.
void moveUpFast(char* from, std::size_t length, std::size_t shift)
{
    char* to = from + shift;
    std::size_t rest = length;
    while (rest > kPiece) {
        rest -= kPiece;
        copyPiece(to + rest, from + rest);
    }
    if (rest > 0)
        copyPiece(to + rest - kPiece, from + rest - kPiece);
}

// A scan policy gives loneMask(p): bit k set when p[k] is a CR and p[k + 1] is not
// an LF, for k in [0, kWidth); it reads p[0, kWidth]. bitsOf(mask) counts a mask's
// bits: without a popcount instruction that is a call, so it is made only for masks
// that have any.
inline std::size_t bitsByCall(std::uint32_t mask)
{
    return mask == 0 ? 0 : static_cast<std::size_t>(std::popcount(mask));
}

struct ScalarMasks {
    static constexpr std::size_t kWidth = 8;
    static constexpr bool kSpreads = false;
    static std::uint32_t loneMask(const char* p)
    {
        std::uint32_t mask = 0;
        for (std::size_t k = 0; k < kWidth; ++k)
            mask |= static_cast<std::uint32_t>(p[k] == '\r' && p[k + 1] != '\n') << k;
        return mask;
    }
    static std::size_t bitsOf(std::uint32_t mask) { return bitsByCall(mask); }
};

#if defined(__x86_64__)
// For eight bytes whose lone CRs are the bits of m: a byte shuffle that spreads
// them over the top 8 + popcount(m) bytes of sixteen, leaving a zero after each lone
// CR, and the LFs to put in those places.
struct Spread {
    alignas(16) unsigned char shuffle[256][16];
    alignas(16) unsigned char lfs[256][16];
};

constexpr Spread makeSpread()
{
    Spread spread{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned char order[16] = {};
        bool lf[16] = {};
        unsigned length = 0;
        for (unsigned b = 0; b < 8; ++b) {
            order[length++] = static_cast<unsigned char>(b);
            if (m & (1u << b)) {
                lf[length] = true;
                order[length++] = 0x80; // shuffles in a zero
            }
        }
        for (unsigned j = 0; j < 16; ++j) {
            spread.shuffle[m][j] = 0x80;
            spread.lfs[m][j] = 0;
        }
        for (unsigned t = 0; t < length; ++t) {
            spread.shuffle[m][16 - length + t] = order[t];
            spread.lfs[m][16 - length + t] = lf[t] ? '\n' : 0;
        }
    }
    return spread;
}

constexpr Spread kSpread = makeSpread();

// SSE2 is part of every x86-64 CPU.
struct Sse2Masks {
    static constexpr std::size_t kWidth = 16;
    static constexpr bool kSpreads = false;
    static std::uint32_t loneMask(const char* p)
    {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i lone = _mm_andnot_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8('\n')),
                                              _mm_cmpeq_epi8(here, _mm_set1_epi8('\r')));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(lone));
    }
    static std::size_t bitsOf(std::uint32_t mask) { return bitsByCall(mask); }
};

// Compiled for AVX2 on its own, so that the build runs on any x86-64 and this is
// used only where the CPU has it: two to three times the SSE2 speed in cache.
struct Avx2Masks {
    static constexpr std::size_t kWidth = 32;
    // Blocks dense in lone CRs are rewritten eight bytes at a time by spread().
    static constexpr bool kSpreads = true;
    [[gnu::target("avx2")]] static std::uint32_t loneMask(const char* p)
    {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i lone = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, _mm256_set1_epi8('\n')),
                                                 _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\r')));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(lone));
    }
    [[gnu::target("avx2,popcnt")]] static std::size_t bitsOf(std::uint32_t mask)
    {
        return static_cast<std::size_t>(std::popcount(mask));
    }
    // Writes block[0, 32), whose lone CRs are the bits of mask, with an LF after each,
    // to its place above, at block + below: below LFs go in below the block, at least
    // kPiece of them. Each eight bytes go out as one whole sixteen-byte store ending at
    // their last byte's place; the spare bytes land below their place but above their
    // own source, so they are rewritten later, and never reach bytes still to be read.
    [[gnu::target("avx2,popcnt")]] static void spread(char* block, std::uint32_t mask, std::size_t below)
    {
        std::size_t shift = below + static_cast<std::size_t>(std::popcount(mask)); // LFs at or below the top
        for (std::size_t g = 32; g > 0;) {
            g -= 8;
            const unsigned m = (mask >> g) & 0xFF;
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + g));
            const __m128i spread = _mm_or_si128(
                _mm_shuffle_epi8(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.shuffle[m]))),
                _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.lfs[m])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(block + g + 8 + shift - 16), spread);
            shift -= static_cast<std::size_t>(std::popcount(m));
        }
    }
};
#endif

// Lone CRs among chunk[0, n); chunk[n] is read as the last one's successor.
template <class Masks>
std::size_t countLoneCrs(const char* chunk, std::size_t n)
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + Masks::kWidth <= n; i += Masks::kWidth)
        count += Masks::bitsOf(Masks::loneMask(chunk + i));
    for (; i < n; ++i)
        count += chunk[i] == '\r' && chunk[i + 1] != '\n';
    return count;
}

// One backward pass over chunk[0, size): after each of the loneCrs lone CRs among
// chunk[0, n) an LF goes in, and every byte after the first of them moves up to its
// place, base more for an LF the caller puts in front. Returns the end of the part
// left untouched at the front, which the caller moves up by base.
template <class Masks>
std::size_t insertLfs(char* chunk, std::size_t n, std::size_t size, std::size_t loneCrs, std::size_t base)
{
    // Invariant: chunk[0, srcEnd) is untouched; the final bytes from srcEnd + shift
    // up are in place, shift being the LFs still to insert at or below srcEnd.
    std::size_t srcEnd = size;
    std::size_t left = loneCrs;
    auto settle = [&](std::size_t cr) {
        const std::size_t shift = left + base;
        const std::size_t from = cr + 1;
        // With kPiece lone CRs at or below cr there are kPiece bytes below from,
        // and a piece stored below the destination stays above cr.
        if (left >= kPiece)
            moveUpFast(chunk + from, srcEnd - from, shift);
        else
            std::memmove(chunk + from + shift, chunk + from, srcEnd - from);
        chunk[cr + shift] = '\n';
        srcEnd = from;
        --left;
    };
    // Every write lands above the CR being settled, so the bytes a mask reads below
    // it are still the original ones.
    std::size_t i = n;
    while (left > 0 && i >= Masks::kWidth) {
        i -= Masks::kWidth;
        std::uint32_t mask = Masks::loneMask(chunk + i);
        if constexpr (Masks::kSpreads) {
            // Two lone CRs or more: the block at once, once the bytes between it and
            // the last CR settled have moved (the spare bytes of that move land in
            // the block's own place, written next).
            const std::size_t inBlock = (mask & (mask - 1)) != 0 ? Masks::bitsOf(mask) : 0;
            if (inBlock >= 2 && left - inBlock + base >= kPiece) {
                moveUpFast(chunk + i + Masks::kWidth, srcEnd - (i + Masks::kWidth), left + base);
                Masks::spread(chunk + i, mask, left - inBlock + base);
                left -= inBlock;
                srcEnd = i;
                continue;
            }
        }
        while (mask != 0) {
            const int top = 31 - std::countl_zero(mask);
            mask ^= std::uint32_t{1} << top;
            settle(i + static_cast<std::size_t>(top));
        }
    }
    while (left > 0) {
        --i;
        if (chunk[i] == '\r' && chunk[i + 1] != '\n')
            settle(i);
    }
    return srcEnd;
}

struct Kernel {
    std::size_t (*count)(const char* chunk, std::size_t n);
    std::size_t (*insert)(char* chunk, std::size_t n, std::size_t size, std::size_t loneCrs, std::size_t base);
};

constexpr Kernel kScalar{countLoneCrs<ScalarMasks>, insertLfs<ScalarMasks>};

#if defined(__x86_64__)
constexpr Kernel kSse2{countLoneCrs<Sse2Masks>, insertLfs<Sse2Masks>};

// The generic loops compiled inside AVX2 functions, so that the AVX2 masks inline.
// Sixty-four bytes a turn, counted only when they hold a lone CR: most text holds
// none, and then the scan is two compares and a test per turn.
[[gnu::target("avx2,popcnt"), gnu::flatten]] std::size_t countAvx2(const char* chunk, std::size_t n)
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 2 * Avx2Masks::kWidth <= n; i += 2 * Avx2Masks::kWidth) {
        const std::uint32_t low = Avx2Masks::loneMask(chunk + i);
        const std::uint32_t high = Avx2Masks::loneMask(chunk + i + Avx2Masks::kWidth);
        if ((low | high) != 0)
            count += Avx2Masks::bitsOf(low) + Avx2Masks::bitsOf(high);
    }
    return count + countLoneCrs<Avx2Masks>(chunk + i, n - i);
}
[[gnu::target("avx2,popcnt"), gnu::flatten]] std::size_t insertAvx2(char* chunk, std::size_t n, std::size_t size,
                                                             std::size_t loneCrs, std::size_t base)
{
    return insertLfs<Avx2Masks>(chunk, n, size, loneCrs, base);
}
constexpr Kernel kAvx2{countAvx2, insertAvx2};

bool cpuHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
#endif

const Kernel& kernelOf(LineEnds::Scan scan)
{
    switch (scan) {
#if defined(__x86_64__)
    case LineEnds::Scan::Avx2:
        return kAvx2;
    case LineEnds::Scan::Sse2:
        return kSse2;
#endif
    default:
        return kScalar;
    }
}

} // namespace

bool LineEnds::available(Scan scan)
{
    switch (scan) {
    case Scan::Scalar:
        return true;
#if defined(__x86_64__)
    case Scan::Sse2:
        return true;
    case Scan::Avx2: {
        static const bool has = cpuHasAvx2();
        return has;
    }
#endif
    default:
        return false;
    }
}

LineEnds::Scan LineEnds::chosen()
{
    if (available(Scan::Avx2))
        return Scan::Avx2;
    if (available(Scan::Sse2))
        return Scan::Sse2;
    return Scan::Scalar;
}

LineEnds::LineEnds() : scan_(chosen()) {}

LineEnds::LineEnds(Scan scan) : scan_(available(scan) ? scan : chosen()) {}

LineEnds::Growth LineEnds::measure(const char* chunk, std::size_t size)
{
    Growth growth;
    // The CR that ended the last chunk is lone unless this one starts with its LF.
    growth.settlesCr = pendingCr_ && chunk[0] != '\n';
    // The last byte's successor is in the next chunk: it is settled there, or at the end.
    growth.loneCrs = kernelOf(scan_).count(chunk, size - 1);
    pendingCr_ = chunk[size - 1] == '\r';
    return growth;
}

void LineEnds::grow(char* chunk, std::size_t size, Growth growth) const
{
    const std::size_t base = growth.settlesCr ? 1 : 0;
    std::size_t untouched = size;
    if (growth.loneCrs > 0)
        untouched = kernelOf(scan_).insert(chunk, size - 1, size, growth.loneCrs, base);
    if (growth.settlesCr) {
        std::memmove(chunk + 1, chunk, untouched);
        chunk[0] = '\n';
    }
}

bool LineEnds::normaliseChunk(std::string& text, std::size_t chunkStart)
{
    const std::size_t size = text.size() - chunkStart;
    if (size == 0)
        return true;
    const Growth growth = measure(text.data() + chunkStart, size);
    const std::size_t grown = size + growth.loneCrs + (growth.settlesCr ? 1 : 0);
    if (grown == size)
        return true;
    try {
        text.resize(chunkStart + grown);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    grow(text.data() + chunkStart, size, growth);
    return true;
}

std::size_t LineEnds::normaliseChunk(char* chunk, std::size_t size)
{
    if (size == 0)
        return 0;
    const Growth growth = measure(chunk, size);
    grow(chunk, size, growth);
    return size + growth.loneCrs + (growth.settlesCr ? 1 : 0);
}

namespace {

// What finish() appends to text[0, size): a waiting CR's LF, or the last line's CR LF.
const char* ending(const char* text, std::size_t size, bool settlesCr)
{
    // Every CR but a waiting last one has its LF by now, so the text ends with CR LF
    // exactly when its last line was ended.
    const bool ended = size >= 2 && text[size - 2] == '\r' && text[size - 1] == '\n';
    if (size == 0 || ended)
        return "";
    return settlesCr ? "\n" : "\r\n";
}

} // namespace

bool LineEnds::finish(std::string& text)
{
    const char* end = ending(text.data(), text.size(), pendingCr_);
    pendingCr_ = false;
    try {
        text.append(end);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

std::size_t LineEnds::finish(char* text, std::size_t size)
{
    const char* end = ending(text, size, pendingCr_);
    pendingCr_ = false;
    const std::size_t length = std::strlen(end);
    if (length > 0)
        std::memcpy(text + size, end, length);
    return size + length;
}

bool LineEnds::normaliseText(std::string& text)
{
    LineEnds lineEnds;
    return lineEnds.normaliseChunk(text, 0) && lineEnds.finish(text);
}

} // namespace kolvane
