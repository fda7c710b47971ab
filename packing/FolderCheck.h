#pragma once

#include "packing/PackOperation.h"
#include "packing/TextClassifier.h"
#include "packing/PackWindow.h"
#include "platform/files/FileResult.h"
#include "platform/files/InputFile.h"

#include <optional>
#include <string>
#include <vector>

namespace kolvane {

// One input as a pack would take it.
struct FileCheck {
    std::string name;
    FileResult read;                  // why it could not be read (text then empty)
    TextClass text;
    std::optional<TextEncoding> wide; // UTF-16 or UTF-32 by its first bytes: the pack refuses it
    bool isOutput = false;            // the existing output, read as one of the inputs
    bool bomInside = false;           // its byte order mark lands inside the output, after other bytes
    bool lfStays = false;             // lone LFs: not line ends to the pack, they stay LF in the output

    // Worth a look before packing: refused or unreadable, the output itself, a BOM
    // inside, LFs that stay, binary, bytes its encoding does not allow, or CP932
    // and EUC-JP both possible.
    bool warned() const;
};

// What a pack of the window's folder and extension would take and make.
struct FolderReport {
    PackOutcome refusal = PackOutcome::Done; // refused before any file is read (message shown)
    std::string outputPath;
    std::vector<FileCheck> files;      // in pack order
    std::vector<std::string> journals; // interrupted packs the pack would put back first
    // The output's encodings in order of first use, empty files left out, and
    // whether two that are neither ASCII nor binary meet in it.
    std::vector<TextEncoding> encodings;
    bool mixed = false;
    // Files the pack would stop at: refused as wide text, or unreadable.
    std::vector<std::size_t> refused;
    std::string refusalMessage; // the pack's message for the first of them

    // The pack would not run to its end.
    bool refuses() const { return refusal != PackOutcome::Done || !refused.empty(); }
    // It would run, and something in the output is worth a look.
    bool warns() const;
};

// Looks at what a pack would take, without writing anything or taking any lock:
// the list as the pack lists it (no interrupted pack put back), the pack's own
// refusals, and every file read once, classified as it streams past.
class FolderCheck {
public:
    static FolderReport run(PackWindow& window, const InputFile::StopCheck& stop = {});
};

} // namespace kolvane
