#include "packing/LineEnds.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kolvane {

namespace {

// Calls found(i) for each i in [begin, end), ascending, where text[i] is a CR and
// text[i + 1] is not an LF; a CR at size - 1 counts as followed by nothing.
template <typename Found>
void forEachLoneCr(const char* text, std::size_t size, std::size_t begin, std::size_t end, Found found)
{
    std::size_t i = begin;
#if defined(__SSE2__)
    // Sixteen bytes at a time, without stopping at CR LF: only a lone CR is told.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (i + 16 <= end && i + 17 <= size) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr))));
        while (mask != 0) {
            found(i + static_cast<std::size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
        i += 16;
    }
#endif
    while (i < end) {
        const void* hit = std::memchr(text + i, '\r', end - i);
        if (hit == nullptr)
            return;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
        if (i + 1 == size || text[i + 1] != '\n')
            found(i);
        ++i;
    }
}

// Bytes looked at per step of the backward pass; offsets within a step fit 16 bits.
constexpr std::size_t kBlock = 4096;

} // namespace

bool LineEnds::normaliseChunk(std::string& text, std::size_t chunkStart)
{
    const std::size_t size = text.size() - chunkStart;
    if (size == 0)
        return true;
    // The CR that ended the last chunk is lone unless this one starts with its LF.
    const bool settleCr = pendingCr_ && text[chunkStart] != '\n';
    // The last byte's successor is in the next chunk: it is settled there, or at the end.
    std::size_t lone = 0;
    forEachLoneCr(text.data() + chunkStart, size, 0, size - 1, [&lone](std::size_t) { ++lone; });
    pendingCr_ = text[chunkStart + size - 1] == '\r';
    const std::size_t grown = size + lone + (settleCr ? 1 : 0);
    if (grown == size)
        return true;
    try {
        text.resize(chunkStart + grown);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }

    char* data = text.data() + chunkStart;
    // From the back: each lone CR gets its LF, and the bytes after it move up by the
    // number of lone CRs before them (and one more for a settled CR before the chunk).
    // Invariant: [0, srcEnd) is untouched, [dst, grown) is final, and dst - srcEnd is
    // the number of LFs still to insert in or before [0, srcEnd).
    std::size_t dst = grown;
    std::size_t srcEnd = size;
    std::size_t left = lone;
    std::size_t blockEnd = size - 1;
    std::array<std::uint16_t, kBlock> offsets;
    while (left > 0 && blockEnd > 0) {
        const std::size_t blockStart = blockEnd > kBlock ? blockEnd - kBlock : 0;
        std::size_t found = 0;
        // data[blockEnd] is still the original byte here: it lies below dst.
        forEachLoneCr(data, size, blockStart, blockEnd, [&](std::size_t i) {
            offsets[found++] = static_cast<std::uint16_t>(i - blockStart);
        });
        while (found > 0) {
            const std::size_t cr = blockStart + offsets[--found];
            const std::size_t run = srcEnd - (cr + 1);
            std::memmove(data + dst - run, data + cr + 1, run);
            dst -= run;
            data[--dst] = '\n';
            data[--dst] = '\r';
            srcEnd = cr;
            --left;
        }
        blockEnd = blockStart;
    }
    if (settleCr) {
        std::memmove(data + 1, data, srcEnd);
        data[0] = '\n';
    }
    return true;
}

bool LineEnds::finish(std::string& text)
{
    const std::size_t size = text.size();
    const bool settleCr = pendingCr_;
    pendingCr_ = false;
    // Every CR but a waiting last one has its LF by now, so the text ends with CR LF
    // exactly when its last line was ended.
    const bool ended = size >= 2 && text[size - 2] == '\r' && text[size - 1] == '\n';
    if (size == 0 || ended)
        return true;
    try {
        text.append(settleCr ? "\n" : "\r\n");
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool LineEnds::normaliseText(std::string& text)
{
    LineEnds lineEnds;
    return lineEnds.normaliseChunk(text, 0) && lineEnds.finish(text);
}

} // namespace kolvane
