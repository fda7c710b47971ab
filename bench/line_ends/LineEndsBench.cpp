// Runs the line rule alone over text made in memory, fed in chunks of the pack's
// size as the pack reads them, so that its cost can be counted apart from any I/O:
//
//   kolvane_line_ends_bench KIND MIB      KIND: acr ("a" CR lines), crlf, mixed
//
// Meant for an instruction count, which does not depend on the machine's load:
//   valgrind --tool=callgrind --toggle-collect='kolvane::LineEnds::convert*'
//            build/kolvane_line_ends_bench acr 8
// Feeds the rule as the pack does: each chunk copied into one reused buffer with
// the room the rule asks for around it, its converted bytes summed.
#include "packing/LineEnds.h"
#include "packing/PackOperation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

    constexpr std::size_t kChunk = kolvane::PackOperation::kChunk;
    std::string buffer(kolvane::LineEnds::kBefore + kChunk + kolvane::LineEnds::kAfter, '\0');
    char* const chunk = buffer.data() + kolvane::LineEnds::kBefore;
    kolvane::LineEnds lineEnds;
    std::size_t used = 0;
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < size; at += kChunk) {
        const std::size_t length = std::min(kChunk, size - at);
        std::memcpy(chunk, source.data() + at, length);
        std::string_view out;
        if (!lineEnds.convert(chunk, length, at + length == size, out))
            return 1;
        used += out.size();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // The copy in is part of the time, as the read is part of the pack's.
    std::printf("%zu bytes in, %zu out, %.1f ms\n", size, used, took.count() * 1e3);
    return 0;
}
