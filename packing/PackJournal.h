#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvane {

// The names of the journals a pack keeps beside each output it appends to
// (PackJournalRecord says what they hold, PackRecovery puts a cut-off pack back).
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

    static std::string nameFor(std::string_view extension);
    // A name nameFor gives for some extension.
    static bool isJournalName(std::string_view name);
    // Whether two paths name one file as far as their text tells: the same
    // bytes, or, where names fold letter case, the same but for case (NameCase).
    static bool sameName(std::string_view a, std::string_view b);
};

} // namespace kolvane
