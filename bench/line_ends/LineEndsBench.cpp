// Runs the line rule alone over text made in memory, fed in 256 KiB chunks as the
// pack reads them, so that its cost can be counted apart from any I/O:
//
//   kolvane_line_ends_bench KIND MIB      KIND: acr ("a" CR lines), crlf, mixed
//
// Meant for an instruction count, which does not depend on the machine's load:
//   valgrind --tool=callgrind --toggle-collect='kolvane::LineEnds::normaliseChunk*'
//            build/kolvane_line_ends_bench acr 8
// Feeds the rule as the pack does, in a TextBuffer with the room the rule asks for.
#include "packing/LineEnds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kolvane_line_ends_bench acr|crlf|mixed MIB\n");
        return 2;
    }
    const std::size_t size = std::strtoull(argv[2], nullptr, 10) << 20;
    const std::string kind = argv[1];
    const char* const words[] = {"kolvane ", "alldata ", "the quick brown fox ", "0123456789 ", "lorem ipsum "};
    const char* const ends[] = {"\r", "\r\n", "\n"};
    std::string source;
    source.reserve(size + 64);
    for (std::size_t line = 0; source.size() < size; ++line) {
        if (kind == "acr") {
            source += "a\r";
            continue;
        }
        for (std::size_t w = 0; w <= line % 7; ++w)
            source += words[(line + w) % 5];
        source += kind == "mixed" ? ends[line % 3] : "\r\n";
    }
    source.resize(size);

    constexpr std::size_t kChunk = 256 * 1024;
    // The room the rule asks for, as the pack's reader makes it, taken once.
    kolvane::TextBuffer text;
    if (!text.reserve(kolvane::LineEnds::roomFor(size)))
        return 1;
    // Touched before the clock starts: first-touch page faults are the reader's
    // cost, not the rule's.
    std::memset(text.data(), 0, text.capacity());
    kolvane::LineEnds lineEnds;
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < size; at += kChunk) {
        const std::size_t length = std::min(kChunk, size - at);
        const std::size_t start = text.size();
        std::memcpy(text.data() + start, source.data() + at, length);
        text.setSize(start + length);
        if (!lineEnds.normaliseChunk(text, start))
            return 1;
    }
    lineEnds.finish(text);
    const std::size_t used = text.size();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // The copy in is part of the time, as the read is part of the pack's.
    std::printf("%zu bytes in, %zu out, %.1f ms\n", size, used, took.count() * 1e3);
    return 0;
}
