#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace kolvane {

// A one-line "[i/n] name" progress on a terminal, rewritten in place at most ten
// times a second and wiped by finish(), so that what follows starts on a clean line.
class ProgressLine {
public:
    // Draws only when enabled (the caller passes whether stream is a terminal).
    ProgressLine(std::FILE* stream, bool enabled);

    // done files of total are finished; name is the last of them. A pack of one
    // file shows no progress.
    void update(std::size_t done, std::size_t total, const std::string& name);
    // Wipes the line if anything was drawn.
    void finish();

private:
    std::FILE* stream_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_;
};

} // namespace kolvane
