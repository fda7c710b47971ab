#pragma once

#include <QString>

#include <string_view>

namespace kolvane {

// File names on this platform are bytes. This shows them as text a user can
// read, for display only: the bytes themselves are what reaches the file system.
// Each part between separators is shown
//   - as it is when it is valid UTF-8;
//   - else decoded as CP932 (the Shift_JIS of Japanese Windows, which old
//     archives and shared drives carry) when every byte of it decodes;
//   - else with each byte that is not part of valid UTF-8 written as \xNN.
// Control characters (C0 and DEL) then show as their Control Pictures symbols,
// so that no name can break a line or hide a character.
class FileNameText {
public:
    static QString display(std::string_view bytes);
};

} // namespace kolvane
