#include "packing/LineEndsKernel.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kolvane {

namespace {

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
// an LF, for k in [0, kWidth); it reads p[0, kWidth]. kPiece is the copy width of
// its loops.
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

// LineEndsKernel::first.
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

// One forward pass (LineEndsKernel::expand).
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


constexpr LineEndsKernel kScalar{firstLoneCr<ScalarMasks>, expandLfs<ScalarMasks>};

#if defined(__x86_64__)
constexpr LineEndsKernel kSse2{firstLoneCr<Sse2Masks>, expandLfs<Sse2Masks>};

// The generic loops compiled inside AVX2 functions, so that the AVX2 masks inline.
// Sixty-four bytes a turn: most text holds no lone CR, and then the scan is two
// compares and a test per turn.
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
constexpr LineEndsKernel kAvx2{firstAvx2, expandAvx2};

bool cpuHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
#endif

} // namespace

const LineEndsKernel& LineEndsKernel::of(Scan scan)
{
    switch (scan) {
#if defined(__x86_64__)
    case Scan::Avx2:
        return kAvx2;
    case Scan::Sse2:
        return kSse2;
#endif
    default:
        return kScalar;
    }
}

bool LineEndsKernel::available(Scan scan)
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

LineEndsKernel::Scan LineEndsKernel::chosen()
{
    if (available(Scan::Avx2))
        return Scan::Avx2;
    if (available(Scan::Sse2))
        return Scan::Sse2;
    return Scan::Scalar;
}

} // namespace kolvane
