#pragma once

#include <QString>

#include <string_view>

namespace kolvane {

// File names on this platform are bytes. This shows them as text a user can
// read, for display only: the bytes themselves are what reaches the file system.
// Each part between separators that is not valid UTF-8 is decoded as CP932 (the
// Shift_JIS of Japanese Windows, which old archives and shared drives carry)
// when every byte of it decodes; the result then shows as the window shows any
// name (ShownName::forWindow): controls made visible, bytes that are not UTF-8
// written as \xhh.
class FileNameText {
public:
    static QString display(std::string_view bytes);
};

} // namespace kolvane
