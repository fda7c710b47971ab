#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// Rules of the folder text: after any folder choice it ends with the separator,
// and the separator alone is the placeholder that stands for "no folder".
class FolderText {
public:
    static constexpr char kSeparator = '/';
    static constexpr std::string_view kPlaceholder = "/";

    // Appends the separator unless the text already ends with it; "" becomes the placeholder.
    static std::string withClosingSeparator(std::string text);
    // Exactly the one-character placeholder (compared byte for byte).
    static bool isPlaceholder(std::string_view text);
    // folder text + "alldata." + extension text, with nothing added or removed.
    static std::string outputPath(std::string_view folderText, std::string_view extensionText);
};

} // namespace kolvane
