#include "packing/LineEnds.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kolvane {

namespace {

// Bytes past a stage's text that copies in whole pieces may read.
constexpr std::size_t kSlack = 64;

// Copies from[0, length) to to, in whole pieces of P bytes when they all end at or
// below limit, else exactly. from has P - 1 readable bytes past length; the two do
// not overlap.
template <std::size_t P>
inline void copyRun(char* to, const char* from, std::size_t length, const char* limit)
{
    if (static_cast<std::size_t>(limit - to) >= length + P - 1) {
        for (std::size_t k = 0; k < length; k += P)
            std::memcpy(to + k, from + k, P);
    } else {
        std::memcpy(to, from, length);
    }
}

// A scan policy gives loneMask(p): bit k set when p[k] is a CR and p[k + 1] is not
// an LF, for k in [0, kWidth); it reads p[0, kWidth]. bitsOf(mask) counts a mask's
// bits: without a popcount instruction that is a call, so it is made only for masks
// that have any. kPiece is the copy width of its loops.
inline std::size_t bitsByCall(std::uint32_t mask)
{
    return mask == 0 ? 0 : static_cast<std::size_t>(std::popcount(mask));
}

struct ScalarMasks {
    static constexpr std::size_t kWidth = 8;
    static constexpr std::size_t kPiece = 8;
    static constexpr bool kSpreads = false;
    static std::uint32_t loneMask(const char* p)
    {
        std::uint32_t mask = 0;
        for (std::size_t k = 0; k < kWidth; ++k)
            mask |= static_cast<std::uint32_t>(p[k] == '\r' && p[k + 1] != '\n') << k;
        return mask;
    }
    static std::size_t bitsOf(std::uint32_t mask) { return bitsByCall(mask); }
    static void spread(char*&, const char*, std::uint32_t) {}
};

#if defined(__x86_64__)
// For eight bytes whose lone CRs are the bits of m: a byte shuffle that spreads
// them over the first 8 + popcount(m) bytes of sixteen, leaving a zero after each
// lone CR, and the LFs to put in those places.
struct Spread {
    alignas(16) unsigned char shuffle[256][16];
    alignas(16) unsigned char lfs[256][16];
};

constexpr Spread makeSpread()
{
    Spread spread{};
    for (unsigned m = 0; m < 256; ++m) {
        for (unsigned j = 0; j < 16; ++j) {
            spread.shuffle[m][j] = 0x80; // shuffles in a zero
            spread.lfs[m][j] = 0;
        }
        unsigned length = 0;
        for (unsigned b = 0; b < 8; ++b) {
            spread.shuffle[m][length++] = static_cast<unsigned char>(b);
            if (m & (1u << b))
                spread.lfs[m][length++] = '\n';
        }
    }
    return spread;
}

constexpr Spread kSpread = makeSpread();

// SSE2 is part of every x86-64 CPU.
struct Sse2Masks {
    static constexpr std::size_t kWidth = 16;
    static constexpr std::size_t kPiece = 16;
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
    static void spread(char*&, const char*, std::uint32_t) {}
};

// Compiled for AVX2 on its own, so that the build runs on any x86-64 and this is
// used only where the CPU has it: two to three times the SSE2 speed in cache.
struct Avx2Masks {
    static constexpr std::size_t kWidth = 32;
    static constexpr std::size_t kPiece = 32;
    // Blocks dense in lone CRs are rewritten eight bytes at a time by spread().
    static constexpr bool kSpreads = true;
    // Room spread() may store into past to.
    static constexpr std::size_t kSpreadReach = 64;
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
    // at to, and moves to past it. Each eight bytes go out as one sixteen-byte store,
    // whose spare bytes the next store or the next copy overwrites.
    [[gnu::target("avx2,popcnt")]] static void spread(char*& to, const char* block, std::uint32_t mask)
    {
        for (std::size_t g = 0; g < 32; g += 8) {
            const unsigned m = (mask >> g) & 0xFF;
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + g));
            const __m128i spread = _mm_or_si128(
                _mm_shuffle_epi8(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.shuffle[m]))),
                _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.lfs[m])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), spread);
            to += 8 + std::popcount(m);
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

// The first lone CR among chunk[0, n), or n when there is none; chunk[n] is read as
// the last one's successor.
template <class Masks>
std::size_t firstLoneCr(const char* chunk, std::size_t n)
{
    std::size_t i = 0;
    for (; i + Masks::kWidth <= n; i += Masks::kWidth) {
        if (const std::uint32_t mask = Masks::loneMask(chunk + i))
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
    for (; i < n; ++i) {
        if (chunk[i] == '\r' && chunk[i + 1] != '\n')
            return i;
    }
    return n;
}

// One forward pass: writes from[0, n) to to with an LF after each lone CR among
// from[0, judged), and returns the end written. from, a stage apart from to, has
// kSlack readable bytes past n; every store stays below limit.
template <class Masks>
char* expandLfs(char* to, const char* from, std::size_t n, std::size_t judged, const char* limit)
{
    std::size_t segment = 0; // from[segment, ...) is still to be written
    auto emit = [&](std::size_t end) {
        copyRun<Masks::kPiece>(to, from + segment, end - segment, limit);
        to += end - segment;
        segment = end;
    };
    std::size_t i = 0;
    for (; i + Masks::kWidth <= judged; i += Masks::kWidth) {
        std::uint32_t mask = Masks::loneMask(from + i);
        if (mask == 0)
            continue;
        if constexpr (Masks::kSpreads) {
            // Two lone CRs or more: the block at once.
            if ((mask & (mask - 1)) != 0) {
                if (segment != i)
                    emit(i);
                if (static_cast<std::size_t>(limit - to) >= Masks::kSpreadReach) {
                    Masks::spread(to, from + i, mask);
                    segment = i + Masks::kWidth;
                    continue;
                }
            }
        }
        do {
            const std::size_t cr = i + static_cast<std::size_t>(std::countr_zero(mask));
            mask &= mask - 1;
            emit(cr + 1);
            *to++ = '\n';
        } while (mask != 0);
    }
    for (; i < judged; ++i) {
        if (from[i] == '\r' && from[i + 1] != '\n') {
            emit(i + 1);
            *to++ = '\n';
        }
    }
    emit(n);
    return to;
}

struct Kernel {
    std::size_t (*count)(const char* chunk, std::size_t n);
    std::size_t (*first)(const char* chunk, std::size_t n);
    char* (*expand)(char* to, const char* from, std::size_t n, std::size_t judged, const char* limit);
};

constexpr Kernel kScalar{countLoneCrs<ScalarMasks>, firstLoneCr<ScalarMasks>, expandLfs<ScalarMasks>};

#if defined(__x86_64__)
constexpr Kernel kSse2{countLoneCrs<Sse2Masks>, firstLoneCr<Sse2Masks>, expandLfs<Sse2Masks>};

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
[[gnu::target("avx2,popcnt"), gnu::flatten]] std::size_t firstAvx2(const char* chunk, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 2 * Avx2Masks::kWidth <= n; i += 2 * Avx2Masks::kWidth) {
        const std::uint64_t mask = Avx2Masks::loneMask(chunk + i) |
                                   std::uint64_t{Avx2Masks::loneMask(chunk + i + Avx2Masks::kWidth)} << 32;
        if (mask != 0)
            return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
    return i + firstLoneCr<Avx2Masks>(chunk + i, n - i);
}
[[gnu::target("avx2,popcnt"), gnu::flatten]] char* expandAvx2(char* to, const char* from, std::size_t n,
                                                              std::size_t judged, const char* limit)
{
    return expandLfs<Avx2Masks>(to, from, n, judged, limit);
}
constexpr Kernel kAvx2{countAvx2, firstAvx2, expandAvx2};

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

bool LineEnds::reserveStage(std::size_t bytes)
{
    if (bytes + kSlack <= stageSize_)
        return true;
    // A read's worth at least, so that a pack allocates once.
    const std::size_t size = std::max(bytes, kStageMinimum) + kSlack;
    std::unique_ptr<char[]> stage(new (std::nothrow) char[size]);
    if (!stage)
        return false;
    stage_ = std::move(stage);
    stageSize_ = size;
    return true;
}

bool LineEnds::rewrite(char* chunk, std::size_t size, const char* limit, std::size_t& grown)
{
    // The CR that ended the last chunk is lone unless this one starts with its LF.
    const bool settlesCr = pendingCr_ && chunk[0] != '\n';
    // The last byte's successor is in the next chunk: it is judged there, or at the end.
    pendingCr_ = chunk[size - 1] == '\r';
    const std::size_t judged = size - 1;
    const Kernel& kernel = kernelOf(scan_);
    const std::size_t first = kernel.first(chunk, judged);
    if (first == judged) {
        if (settlesCr) {
            std::memmove(chunk + 1, chunk, size);
            chunk[0] = '\n';
        }
        grown = size + (settlesCr ? 1 : 0);
        return true;
    }
    // Everything from the first byte that moves is copied aside and comes back with
    // its LFs in one forward pass, while the chunk is still in cache.
    const std::size_t from = settlesCr ? 0 : first;
    if (!reserveStage(size - from))
        return false;
    std::memcpy(stage_.get(), chunk + from, size - from);
    char* to = chunk + from;
    if (settlesCr)
        *to++ = '\n';
    grown = static_cast<std::size_t>(kernel.expand(to, stage_.get(), size - from, judged - from, limit) - chunk);
    return true;
}

bool LineEnds::normaliseChunk(std::string& text, std::size_t chunkStart)
{
    const std::size_t size = text.size() - chunkStart;
    if (size == 0)
        return true;
    const char* chunk = text.data() + chunkStart;
    const std::size_t settles = pendingCr_ && chunk[0] != '\n' ? 1 : 0;
    const std::size_t grown = size + settles + kernelOf(scan_).count(chunk, size - 1);
    if (grown == size) {
        pendingCr_ = chunk[size - 1] == '\r';
        return true;
    }
    try {
        text.resize(chunkStart + grown);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    std::size_t rewritten = 0;
    return rewrite(text.data() + chunkStart, size, text.data() + text.size(), rewritten);
}

bool LineEnds::normaliseChunk(char* chunk, std::size_t& size)
{
    if (size == 0)
        return true;
    return rewrite(chunk, size, chunk + 2 * size, size);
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
