// Runs the line rule alone over text made in memory, fed in 256 KiB chunks as the
// pack reads them, so that its cost can be counted apart from any I/O:
//
//   kolvane_line_ends_bench KIND MIB      KIND: acr ("a" CR lines), crlf, mixed
//
// Meant for an instruction count, which does not depend on the machine's load:
//   valgrind --tool=callgrind --toggle-collect='kolvane::LineEnds::normaliseChunk*'
//            build/kolvane_line_ends_bench acr 8
// Uses only what every version of the class offers, so the same file can be built
// against an older one to compare.
#include "packing/LineEnds.h"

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
    std::string text;
    text.reserve(2 * size + 2);
    kolvane::LineEnds lineEnds;
    for (std::size_t at = 0; at < size; at += kChunk) {
        const std::size_t start = text.size();
        text.append(source, at, kChunk);
        if (!lineEnds.normaliseChunk(text, start))
            return 1;
    }
    if (!lineEnds.finish(text))
        return 1;
    std::printf("%zu bytes in, %zu out\n", size, text.size());
    return 0;
}
