#pragma once

#include "cli/CliArguments.h"

#include <cstdio>

namespace kolvane {

// Runs one kolvane-pack request over the packing core and returns the exit status.
class CliPacker {
public:
    static constexpr int kDone = 0;
    static constexpr int kRefused = 1;     // no folder, no or bad extension, no matching file
    static constexpr int kWrongUsage = 2;
    static constexpr int kFailed = 3;      // a read, write or folder failure; output restored

    // The outcome message goes to out on success and to err otherwise; a pack
    // stopped by SIGINT or SIGTERM returns 128 + the signal's number.
    static int run(const CliRequest& request, std::FILE* out, std::FILE* err);
};

} // namespace kolvane
