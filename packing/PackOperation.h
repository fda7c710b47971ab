#pragma once

#include "packing/MatchingFileList.h"
#include "packing/PackWindow.h"

#include <cstddef>

namespace kolvane {

enum class PackOutcome {
    Done,             // every listed file appended
    NoFolder,         // no folder accepted
    NoExtension,      // extension text empty
    BadExtension,     // extension text holds a character no file name may hold
    NoMatch,          // no matching file
    FolderUnreadable, // the folder could not be listed
    ReadFailed,       // an input could not be read; outputs restored
    WideInput,        // the first input is UTF-16 or UTF-32 text, which the line rule would break; nothing written
    WideInputPutBack, // a later input is; the outputs put back as they were
    WriteFailed,      // an output could not be written; outputs restored
    Cancelled,        // the window asked to stop; outputs restored, no message
    Busy,             // another pack of an output is under way; nothing written
    JournalUnusable,  // a file we may not use is at an output's journal name; nothing written
    OutputRefused,    // the output is another user's file in a folder others can write; nothing written
    NotRestored,      // failed or stopped, and an output could not be put back (the message names it);
                      // or an interrupted pack's output, changed by another program, was left as it is
};

// The pack command: refresh, check, and append every listed file to
// alldata.<extension> in the folder, all or nothing. Shows exactly one message
// (none when cancelled) and always restores the cursor.
class PackOperation {
public:
    // Bytes of an input read and converted at a time: 128 KiB to 2 MiB packed
    // within 2 % of each other, 4 MiB lost on lone-CR text (bench/README.md).
    static constexpr std::size_t kChunk = 1024 * 1024;

    static PackOutcome run(PackWindow& window);
    // What run() does before it writes anything: refresh the list and refuse
    // as a pack would. Done when a pack could start; otherwise the refusal,
    // told in the message run() would show.
    static PackOutcome check(PackWindow& window);
    // The refusal a pack of the list as listed would meet before reading
    // anything, told in the message run() would show; Done when none. Refreshes
    // nothing and writes nothing.
    static PackOutcome refusalOf(PackWindow& window, const ListRefresh& listed);
    // True for the outcomes that refuse the pack before anything is written.
    static bool refused(PackOutcome outcome);
};

} // namespace kolvane
