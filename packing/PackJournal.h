#pragma once

#include "platform/files/FileIdentity.h"
#include "platform/files/FileResult.h"
#include "platform/files/JournalFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolvane {

// The journal a pack keeps beside each output it appends to: its name, what it
// records, and how an interrupted pack is put back from it.
//
// The name is "alldata-journal-" and the extension with every byte but ASCII
// letters, digits, '-', '_' and bytes from 0x80 written as "%xx"; where that
// would pass kNameLimit, "alldata-journal-~" and the SHA-256 of the extension
// in hex. It holds no dot, so it never matches "*.<extension>" for any
// extension, and each extension has its own; where names fold letter case
// (Windows), extensions the file system takes for one name (NameCase) name one
// output, and share one journal, named (and hashed) in NameCase::fold's
// spelling: ASCII letters in lower case.
class PackJournal {
public:
    static constexpr std::string_view kPrefix = "alldata-journal-";
    // The longest file name every file system we run on takes (in bytes; NTFS
    // counts UTF-16 units, never more than the UTF-8 bytes).
    static constexpr std::size_t kNameLimit = 255;

    // The bytes of one append: where the output ends before it and after it,
    // and its first and last bytes (kEdge at most), which tell its bytes from
    // another program's.
    struct Append {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::string head;
        std::string tail;
    };
    static constexpr std::size_t kEdge = 32;

    // What putting the output back needs: its bare name, whether it was there
    // before the pack, which file it was and how long, and the append under way.
    struct Record {
        std::string outputName;
        bool existed = false;
        FileIdentity identity;
        std::uint64_t size = 0;
        // Written before each append; none when the record of it was torn (a
        // power cut while it was rewritten).
        std::optional<Append> lastAppend;
    };

    // What putting an interrupted pack's output back came to.
    struct Recovery {
        enum class Outcome {
            Nothing,   // the output needed nothing: the journal is gone
            PutBack,   // the output was cut back or removed: the journal is gone
            LeftAlone, // another program changed the output: left as it is, the journal is gone
            NotOurs,   // not a journal of ours: left as it is, and the output too
            Failed,    // it could not be put back, for reason
        };
        Outcome outcome = Outcome::Nothing;
        std::string outputPath; // the output, or the journal when no output is known
        FileResult reason;      // with Failed
    };

    // No journal of ours is longer: anything longer is not read past it.
    static constexpr std::size_t kSizeLimit = 640;

    // The record of appending data at start.
    static Append appendOf(std::uint64_t start, std::string_view data);

    static std::string nameFor(std::string_view extension);
    // A name nameFor gives for some extension.
    static bool isJournalName(std::string_view name);
    // Whether two paths name one file as far as their text tells: the same
    // bytes, or, where names fold letter case, the same but for case (NameCase).
    static bool sameName(std::string_view a, std::string_view b);

    // Every record of one output has one length, so that each append's record
    // is written over the one before, in place.
    static std::string encode(const Record& record);
    // Puts append in place of the one encoded (a record encode made): what
    // encode gives for the record with that append, made in place.
    static void rewriteAppend(std::string& encoded, const Append& append);
    // Empty for anything but a whole record: a journal cut short by a crash
    // was written before any append, so there is nothing to put back.
    static std::optional<Record> decode(std::string_view bytes);
    // Whether bytes can be a journal of ours, whole or cut short: no longer
    // than kSizeLimit, and empty or starting with our magic.
    static bool mayBeOurs(std::string_view bytes);

    // Puts back the output of the journal held in journal, in folderText, and
    // removes the journal unless putting back failed for a reason that may pass.
    // The output is cut back (or removed, when the pack made it) only when it
    // is still the file recorded and ends within the last recorded append, with
    // that append's bytes where it ends; otherwise it is left exactly as it is.
    static Recovery recover(const std::string& folderText, JournalFile& journal);
};

} // namespace kolvane
