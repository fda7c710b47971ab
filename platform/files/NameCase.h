#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// Letter case in file names, by the rule of the platform's file system. Each
// platform defines these in its own source.
//
// POSIX tells names apart by their bytes. Windows (NTFS, and CompareStringOrdinal
// with ignore case) takes two names for one when every UTF-16 unit of one has
// the same uppercase as the other's under the system's uppercase table: ASCII,
// full-width, Greek, Cyrillic and other letters, one unit for one (ß stays ß,
// never SS; a surrogate pair stays as it is).
class NameCase {
public:
    // Whether any letter beyond ASCII folds: false on POSIX, true on Windows.
    static const bool kFoldsBeyondAscii;

    // Whether fold(name) can differ from name in more than ASCII letters. An
    // all-ASCII name never does, and pays for no conversion.
    static bool foldsBeyondAscii(std::string_view name)
    {
        if (!kFoldsBeyondAscii)
            return false;
        for (const char c : name) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return true;
        }
        return false;
    }

    // One spelling for every spelling the file system takes for the same name:
    // on POSIX name as it is; on Windows every letter in the system's uppercase,
    // then ASCII letters in lower case (so "TXT" gives "txt", "ｔｘｔ" gives "ＴＸＴ").
    // Text that is not UTF-8 has only its ASCII letters folded.
    static std::string fold(std::string_view name);
    // Whether a and b name one file as far as their text tells.
    static bool equal(std::string_view a, std::string_view b);
};

} // namespace kolvane
