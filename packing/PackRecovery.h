#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/JournalFile.h"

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
        NotOurs,   // not a journal of ours: left as it is, and the output too
        Failed,    // it could not be put back, for reason
    };
    struct Result {
        Outcome outcome = Outcome::Nothing;
        std::string path;  // the output, or the journal when no output is known
        FileResult reason; // with Failed
    };

    // Puts back the output of the journal held in journal, in folderText, and
    // removes the journal unless putting back failed for a reason that may pass.
    // The output is cut back (or removed, when the pack made it) only when it
    // is still the file recorded and ends within the last recorded append, with
    // that append's bytes where it ends; otherwise it is left exactly as it is.
    static Result recover(const std::string& folderText, JournalFile& journal);
};

} // namespace kolvane
