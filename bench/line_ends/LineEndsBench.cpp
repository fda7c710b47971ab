// Runs the line rule alone over text made in memory, fed in 256 KiB chunks as the
// pack reads them, so that its cost can be counted apart from any I/O:
//
//   kolvane_line_ends_bench KIND MIB      KIND: acr ("a" CR lines), crlf, mixed
//
// Meant for an instruction count, which does not depend on the machine's load:
//   valgrind --tool=callgrind --toggle-collect='kolvane::LineEnds::normaliseChunk*'
//            build/kolvane_line_ends_bench acr 8
// Feeds the rule as the pack does, on memory it owns, through either form that
// call has had (returning the new size, or setting it), so the same file can be
// built against an older version of the class to compare.
#include "packing/LineEnds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace {

template <class Rule>
bool rewrite(Rule& rule, char* chunk, std::size_t& length)
{
    if constexpr (std::is_same_v<decltype(rule.normaliseChunk(chunk, length)), bool>) {
        return rule.normaliseChunk(chunk, length);
    } else {
        length = rule.normaliseChunk(chunk, length);
        return true;
    }
}

} // namespace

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
    // Room for every chunk to double, as the pack's reader leaves it.
    const auto text = std::make_unique<char[]>(2 * size + 2);
    std::size_t used = 0;
    kolvane::LineEnds lineEnds;
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < size; at += kChunk) {
        std::size_t length = std::min(kChunk, size - at);
        std::memcpy(text.get() + used, source.data() + at, length);
        if (!rewrite(lineEnds, text.get() + used, length))
            return 1;
        used += length;
    }
    used = lineEnds.finish(text.get(), used);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    // The copy in is part of the time, as the read is part of the pack's.
    std::printf("%zu bytes in, %zu out, %.1f ms\n", size, used, took.count() * 1e3);
    return 0;
}
