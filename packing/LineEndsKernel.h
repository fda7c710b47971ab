#pragma once

#include <cstddef>

namespace kolvane {

// The scans under the line rule: where a run's first lone CR is (a CR not
// followed by an LF), and the forward pass that writes a run with an LF after
// each lone CR. One set per instruction set; every set gives the same bytes.
struct LineEndsKernel {
    // Which instructions the scans use.
    enum class Scan { Scalar, Sse2, Avx2 };

    // Bytes past a stage's text that the forward pass may read.
    static constexpr std::size_t kSlack = 64;

    // The first lone CR among chunk[0, n), or n when there is none; chunk[n] is
    // read as the last one's successor.
    std::size_t (*first)(const char* chunk, std::size_t n);
    // Writes from[0, n) to to with an LF after each lone CR among from[0, judged),
    // and returns the end written. from, apart from to, has kSlack readable bytes
    // past n; every store stays below limit.
    char* (*expand)(char* to, const char* from, std::size_t n, std::size_t judged, const char* limit);

    // The scans of scan; the scalar ones where this build has no such scan.
    static const LineEndsKernel& of(Scan scan);
    // Whether this build and this CPU can run scan.
    static bool available(Scan scan);
    // The widest scan available.
    static Scan chosen();
};

} // namespace kolvane
