#pragma once

#include "platform/files/PathStyle.h"

#include <string>
#include <string_view>

namespace kolvane {

// Rules of the folder text: after any folder choice it ends with the platform's
// separator, and the separator alone is the placeholder that stands for "no folder".
class FolderText {
public:
    static inline const char& kSeparator = PathStyle::kSeparator;
    static inline const std::string_view kPlaceholder {&PathStyle::kSeparator, 1};

    // Appends the separator unless the text already ends with it; "" becomes the placeholder.
    static std::string withClosingSeparator(std::string text);
    // Exactly the one-character placeholder (compared byte for byte).
    static bool isPlaceholder(std::string_view text);
    // The placeholder, or another spelling of the folder it names ("//", "/.",
    // "/tmp/..", compared by identity): a folder that is never packed.
    static bool meansNoFolder(std::string_view text);
    // folder text + "alldata." + extension text, with nothing added or removed.
    static std::string outputPath(std::string_view folderText, std::string_view extensionText);
};

} // namespace kolvane
