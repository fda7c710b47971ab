#pragma once

#include "platform/files/FileResult.h"

#include <string>
#include <string_view>

namespace kolvane {

// Every text the pack and the refresh show, in one place for the window and the
// command-line packer alike. Names and paths come in as the window shows them.
class PackMessages {
public:
    static constexpr std::string_view kNoFolder = "正式なフォルダを選んで下さい";
    static constexpr std::string_view kNoExtension = "拡張子を入力して下さい";
    static constexpr std::string_view kBadExtension = "拡張子に使えない文字が含まれています";
    static constexpr std::string_view kNoMatch = "このフォルダ内に指定の拡張子を持ったファイルが見つかりません";
    static constexpr std::string_view kDone = "パック完了";
    static constexpr std::string_view kBusy = "このフォルダでは別のパックが実行中です";
    static constexpr std::string_view kNotAJournal = "パックの記録ではありません";
    static constexpr std::string_view kOtherUsers = "別のユーザーのファイルです";

    // The reason of a failure in the user's words: Japanese for the kinds every
    // platform knows, the system's own text for the rest.
    static std::string reason(const FileResult& result);

    // The folder of folderText could not be listed.
    static std::string folderUnreadable(std::string_view folderText, const FileResult& result);
    // Input fileName (a bare name) could not be read; alldata.<extension> is as it was.
    static std::string inputUnreadable(std::string_view fileName, const FileResult& result,
                                       std::string_view extension);
    // Output outputPath could not be written; alldata.<extension> is as it was.
    static std::string outputUnwritable(std::string_view outputPath, const FileResult& result,
                                        std::string_view extension);
    // A failed pack could not put outputPath back as it was: said instead of
    // "unchanged", so that a failure is never told as a clean stop.
    static std::string restoreFailed(std::string_view outputPath, const FileResult& result);
    // The output of a pack that was cut off has been put back.
    static std::string recovered(std::string_view outputPath);
    // The output of a pack that was cut off was changed since by another
    // program: left exactly as it is, the cut-off pack not undone.
    static std::string notUndone(std::string_view outputPath);
    // A pack that is complete could not remove (or confirm the removal of) its
    // journal journalPath, which records nothing to put back.
    static std::string journalKept(std::string_view journalPath, const FileResult& result);
    // The pack may not use the file at its journal's name journalPath, for reason.
    static std::string journalUnusable(std::string_view journalPath, std::string_view reason);
    // A file at a journal's name that is no journal of ours: left alone.
    static std::string notAJournal(std::string_view path);
    // A message of the texts above without its closing "unchanged" line.
    static std::string withoutUnchangedLine(std::string_view message);
};

} // namespace kolvane
