#pragma once

#include "cli/CliArguments.h"
#include "cli/OutputEncoding.h"
#include "cli/UserLanguage.h"
#include "platform/files/FileResult.h"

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
    static constexpr int kWarned = 5;      // --check: the pack would run, with something to look at
    static constexpr int kReaderGone = 128 + 13; // as SIGPIPE ends a POSIX program: the reader went away

    // Where the streams lead and whom they are read by, when out and err are not
    // the streams people read (on Windows they are captured and handed on afterwards).
    struct Terminals {
        bool out = false;      // names listed on out are shown escaped
        bool progress = false; // err is a terminal that can draw a progress line
        // What the readers of out and err can show (nullptr: everything).
        const OutputEncoding* outEncoding = nullptr;
        const OutputEncoding* errEncoding = nullptr;
    };

    // The outcome message goes to out on success and to err otherwise (each line
    // prefixed there); a pack stopped by a signal returns 128 + its number.
    // What terminals the streams lead to is the caller's to say (each platform's main).
    static int run(const CliRequest& request, std::FILE* out, std::FILE* err, Terminals terminals,
                   Language language);
    // Flushes out and returns the final status, as reportLost decides.
    static int finishOutput(int status, CliRequest::Mode mode, std::FILE* out, std::FILE* err, Language language);
    // The status once out could not be written (why): a report lost after a pack
    // that changed the output is told on err, and the status stays; a list whose
    // reader went away ends as a stopped one, quietly; otherwise it is a failure.
    static int reportLost(int status, CliRequest::Mode mode, const FileResult& why, bool readerGone, std::FILE* err,
                          Language language);
};

} // namespace kolvane
