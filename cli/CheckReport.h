#pragma once

#include "cli/UserLanguage.h"
#include "packing/FolderCheck.h"

#include <functional>
#include <string>
#include <string_view>

namespace kolvane {

// kolvane-pack --check's report of a FolderReport: words for people in the
// user's language, or one JSON object for programs.
class CheckReport {
public:
    // How a name is shown in the words (escaped on a terminal, as --list does).
    using ShowName = std::function<std::string(std::string_view name)>;

    // folderText and extension as the pack uses them.
    static std::string words(const FolderReport& report, const ShowName& show, Language language);
    static std::string json(const FolderReport& report, std::string_view folderText, std::string_view extension);

    // The encoding's name in the report: ascii, utf-8, cp932, euc-jp, utf-16le,
    // utf-16be, utf-32le, utf-32be, binary, empty.
    static std::string_view encodingName(TextEncoding encoding);
};

} // namespace kolvane
