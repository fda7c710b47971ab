#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// Every text the pack and the refresh show, in one place for the window and the
// command-line packer alike.
class PackMessages {
public:
    static constexpr std::string_view kNoFolder = "正式なフォルダを選んで下さい";
    static constexpr std::string_view kNoExtension = "拡張子を入力して下さい";
    static constexpr std::string_view kBadExtension = "拡張子に使えない文字が含まれています";
    static constexpr std::string_view kNoMatch = "このフォルダ内に指定の拡張子を持ったファイルが見つかりません";
    static constexpr std::string_view kDone = "パック完了";

    // The folder of folderText could not be listed, for the system's reason.
    static std::string folderUnreadable(std::string_view folderText, std::string_view reason);
    // Input fileName (a bare name) could not be read; alldata.<extension> is as it was.
    static std::string inputUnreadable(std::string_view fileName, std::string_view reason,
                                       std::string_view extension);
    // Output outputPath could not be written; alldata.<extension> is as it was.
    static std::string outputUnwritable(std::string_view outputPath, std::string_view reason,
                                        std::string_view extension);
    // A failed pack could not put outputPath back as it was: said instead of
    // "unchanged", so that a failure is never told as a clean stop.
    static std::string restoreFailed(std::string_view outputPath, std::string_view reason);
    // A message of the texts above without its closing "unchanged" line.
    static std::string withoutUnchangedLine(std::string_view message);
};

} // namespace kolvane
