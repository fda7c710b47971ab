// Times the classifier over a mostly-ASCII log made in memory, fed in 1 MiB
// chunks as a reader would feed it, against a floor of the same shape: one pass
// that only counts LF bytes (what any look at every byte costs). Rounds
// interleave the two; the figures are medians, and the ratio is the median of
// the rounds' own ratios. Pin it for steadier figures:
//
//   taskset -c 3 build/kolvane_classify_bench [MIB [ROUNDS [FILE]]]    (default 256 MiB, 7 rounds)
//
// The log holds one line in 200 with Japanese in UTF-8, as server logs do. With
// FILE, that file's bytes, repeated to MIB, stand in for the log (for example
// bench/make_data.py's CR LF text, a quarter of whose bytes are Japanese UTF-8).
#include "packing/TextClassifier.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string makeLog(std::size_t size)
{
    std::string log;
    log.reserve(size + 256);
    char line[256];
    for (unsigned n = 0; log.size() < size; ++n) {
        const int length = std::snprintf(line, sizeof line,
                                         "2026-12-29 21:%02u:%02u.%03u INFO [worker-%u] GET /api/v1/items/%u "
                                         "200 %u bytes in %u ms%s\r\n",
                                         n / 60 % 60, n % 60, n % 1000, n % 16, n * 7919 % 100000, n * 31 % 5000,
                                         n % 97, n % 200 == 0 ? " \xe5\x87\xa6\xe7\x90\x86\xe5\xae\x8c\xe4\xba\x86" : "");
        log.append(line, static_cast<std::size_t>(length));
    }
    log.resize(size);
    return log;
}

constexpr std::size_t kChunk = 1 << 20;

double classify(const std::string& log, kolvane::TextClass& out)
{
    const auto started = std::chrono::steady_clock::now();
    kolvane::TextClassifier classifier;
    for (std::size_t at = 0; at < log.size(); at += kChunk)
        classifier.feed(std::string_view(log).substr(at, kChunk));
    out = classifier.finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

double floorPass(const std::string& log, std::size_t& lines)
{
    const auto started = std::chrono::steady_clock::now();
    lines = 0;
    for (std::size_t at = 0; at < log.size(); at += kChunk) {
        const std::string_view chunk = std::string_view(log).substr(at, kChunk);
        lines += static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), '\n'));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    std::string log;
    if (argc > 3) {
        std::ifstream in(argv[3], std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file.empty())
            return 1;
        while (log.size() < (mib << 20))
            log += file;
        log.resize(mib << 20);
    } else {
        log = makeLog(mib << 20);
    }
    kolvane::TextClass result;
    std::size_t lines = 0;
    classify(log, result); // warm-up: pages touched, caches filled
    floorPass(log, lines);
    std::vector<double> classified, floors, ratios;
    for (int round = 0; round < rounds; ++round) {
        // The order turns round by round.
        double c = 0, f = 0;
        if (round % 2 == 0) {
            c = classify(log, result);
            f = floorPass(log, lines);
        } else {
            f = floorPass(log, lines);
            c = classify(log, result);
        }
        classified.push_back(c);
        floors.push_back(f);
        ratios.push_back(c / f);
    }
    const double megabytes = static_cast<double>(log.size()) / 1e6;
    std::printf("%zu MiB %s, %zu lines, encoding %d, %llu CR LF\n", mib, argc > 3 ? argv[3] : "log", lines, static_cast<int>(result.encoding),
                static_cast<unsigned long long>(result.crlf));
    std::printf("classifier %.0f MB/s, floor %.0f MB/s, classifier/floor %.2f (median of %d rounds)\n",
                megabytes / median(classified), megabytes / median(floors), median(ratios), rounds);
    return 0;
}
