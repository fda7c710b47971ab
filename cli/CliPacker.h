#pragma once

#include "cli/CliArguments.h"

#include <cstdio>

namespace kolvane {

// Runs one kolvane-pack request over the packing core and returns the exit status.
class CliPacker {
public:
    static constexpr int kDone = 0;
    static constexpr int kWrongUsage = 2;
    static constexpr int kRefused = 1;     // nothing written: refused, or a pack of the output is running
    static constexpr int kFailed = 3;      // a read, write or folder failure; output left exactly as it was
    static constexpr int kNotRestored = 4; // failed or stopped, and an output could not be put back

    // The outcome message goes to out on success and to err otherwise (each line
    // prefixed there); a pack stopped by a signal returns 128 + its number.
    static int run(const CliRequest& request, std::FILE* out, std::FILE* err);
    // Flushes out and returns the final status: a report that could not be
    // printed after a pack that changed the output is told on err, and the
    // status stays; otherwise it is a failure.
    static int finishOutput(int status, CliRequest::Mode mode, std::FILE* out, std::FILE* err);
};

} // namespace kolvane
