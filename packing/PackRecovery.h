#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/JournalFile.h"

#include <cstdint>
#include <string>

namespace kolvane {

// Putting back the output of a pack that was cut off, from the journal it left:
// the refresh and the pack's lock both come here, and hand what it did to the
// command's notices (PackNotices).
class PackRecovery {
public:
    enum class Outcome {
        Nothing,   // the output needed nothing: the journal is gone
        PutBack,   // the output was cut back or removed: the journal is gone
        LeftAlone, // another program changed the output: left as it is, the journal is gone
        Unfit,     // the journal does not fit its folder or this build (a copy, a snapshot,
                   // another file system or build): the output left as it is, the journal's name gone
        NotOurs,   // not a journal of ours: left as it is, and the output too
        Failed,    // it could not be put back, for reason
    };
    struct Result {
        Outcome outcome = Outcome::Nothing;
        std::string path;  // the output, or the journal when no output is known
        FileResult reason; // with Failed
        // With LeftAlone and Unfit: the output's bytes from here on may be a
        // part of the interrupted pack.
        std::uint64_t from = 0;
    };

    // Puts back the output of the journal held in journal, in folderText, and
    // removes the journal unless putting back failed for a reason that may pass.
    // Only a journal that is the file its record names, in the folder it names,
    // acts on an output; the output is cut back (or removed, when the pack made
    // it) only when it is the file recorded and every byte past its old end is
    // proven the pack's by the record (PackJournalRecord); otherwise it is left
    // exactly as it is. A journal that was acted on is emptied before it goes,
    // so that every other name of that file (a hard link in a snapshot) holds
    // nothing to act on.
    static Result recover(const std::string& folderText, JournalFile& journal);
};

} // namespace kolvane
