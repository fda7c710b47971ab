/*
 * Builds the Japanese messages a pack shows, each returned as a finished string without touching
 * any file or keeping state. Methods that report a failure pass a fixed opening, a file name or
 * path and the text from reason() to lines(), which puts them on separate lines. Messages for
 * failures that leave the output as it was close with the line made by unchanged().
 * failedAndNotRestored() later recognises that line by its ending and takes it off, so the
 * building and the stripping depend on the same constant.
 */
#include "packing/PackWording.h"

namespace kolvane {

namespace {

// Both written by unchanged() and searched for by withoutUnchangedLine(). It has to remain the
// very end of a message: text added after it, even a newline, would keep the line from being
// recognised.
constexpr std::string_view kUnchangedTail = " は変更されていません";

std::string unchanged(std::string_view extension)
{
    std::string text = "alldata.";
    text.append(extension).append(kUnchangedTail);
    return text;
}

// An empty result means there is no wording for this error, and reason() then falls back on the
// text carried by the result. The views point at string literals, so they stay valid after the
// return.
std::string_view japanese(FileError error)
{
    switch (error) {
    case FileError::AccessDenied: return "アクセスが拒否されました";
    case FileError::NotFound: return "ファイルまたはフォルダが見つかりません";
    case FileError::NotAFolder: return "フォルダではありません";
    case FileError::NoSpace: return "ディスクの空き容量が足りません";
    case FileError::TooLarge: return "ファイルが大きすぎます";
    case FileError::ReadOnlyFileSystem: return "読み取り専用のファイルシステムです";
    case FileError::IsFolder: return "フォルダです";
    case FileError::TooManyLinks: return "リンクをたどれません";
    case FileError::IsLink: return "シンボリックリンクです";
    case FileError::NameTooLong: return "名前が長すぎます";
    case FileError::OutOfMemory: return "メモリが足りません";
    case FileError::IoError: return "入出力エラーが発生しました";
    case FileError::BusyOrLocked: return "使用中か、ロックされています";
    case FileError::NotRegularFile: return "通常のファイルではありません";
    case FileError::Replaced: return "パック中に別のファイルに置き換えられました";
    case FileError::ChangedByOther: return "パック中に別のプログラムが変更しました";
    case FileError::Stopped: return "中止されました";
    case FileError::OtherUsersFile: return "ほかのユーザーも書き込めるフォルダにある、別のユーザーのファイルです";
    case FileError::None:
    case FileError::Other: break;
    }
    return {};
}

// "<head><name>", then each further part on a line of its own.
// The closing line of an interrupted pack left as it is: where it may begin.
std::string mayBePart(std::string_view outputPath, std::uint64_t from)
{
    std::string text(outputPath);
    text.append(" の ").append(std::to_string(from)).append(" バイト目以降は中断されたパックの一部かもしれません");
    return text;
}

// An empty third adds no newline, but second gets its line even when empty. The views may point at
// temporaries, such as the strings from reason() and unchanged(); copying them into text makes the
// result independent of those.
std::string lines(std::string_view head, std::string_view name, std::string_view second,
                  std::string_view third = {})
{
    std::string text(head);
    text.append(name).append("\n").append(second);
    if (!third.empty())
        text.append("\n").append(third);
    return text;
}

} // namespace

const PackWording& PackWording::window()
{
    // Built on the first call and shared from then on, so callers may hold on to the reference.
    static const PackWording wording;
    return wording;
}

std::string PackWording::reason(const FileResult& result) const
{
    const std::string_view text = japanese(result.error);
    return text.empty() ? result.reason : std::string(text);
}

std::string PackWording::noFolder() const
{
    return "正式なフォルダを選んで下さい";
}

std::string PackWording::noExtension() const
{
    return "拡張子を入力して下さい";
}

std::string PackWording::badExtension() const
{
    return "拡張子に使えない文字が含まれています";
}

std::string PackWording::noMatch() const
{
    return "このフォルダ内に指定の拡張子を持ったファイルが見つかりません";
}

std::string PackWording::done() const
{
    return "パック完了";
}

std::string PackWording::busy() const
{
    return "このフォルダでは別のパックが実行中です";
}

std::string PackWording::folderUnreadable(std::string_view folderText, const FileResult& result) const
{
    return lines("フォルダを開けません: ", folderText, reason(result));
}

std::string PackWording::inputUnreadable(std::string_view fileName, const FileResult& result,
                                         std::string_view extension) const
{
    return lines("ファイルを読み込めません: ", fileName, reason(result), unchanged(extension));
}

std::string PackWording::wideInput(std::string_view fileName, std::string_view encoding,
                                   std::string_view extension) const
{
    // Put together by hand because the name opens the sentence; the unchanged line still comes
    // last, where withoutUnchangedLine() looks for it.
    std::string text(fileName);
    text.append(" は ").append(encoding).append(" のテキストです。このまま連結すると文字が壊れるため、パックしません");
    text.append("\n").append(unchanged(extension));
    return text;
}

std::string PackWording::outputUnwritable(std::string_view outputPath, const FileResult& result,
                                          std::string_view extension) const
{
    return lines("出力ファイルに書き込めません: ", outputPath, reason(result), unchanged(extension));
}

std::string PackWording::restoreFailed(std::string_view outputPath, const FileResult& result) const
{
    return lines("出力ファイルを元に戻せません: ", outputPath, reason(result));
}

std::string PackWording::recovered(std::string_view outputPath) const
{
    return "前回中断されたパックを元に戻しました: " + std::string(outputPath);
}

std::string PackWording::notUndone(std::string_view outputPath, std::uint64_t from) const
{
    return lines("前回中断されたパックを元に戻せません: ", outputPath,
                 "別のプログラムがファイルを変更したため、そのままにしました", mayBePart(outputPath, from));
}

std::string PackWording::recordUnfit(std::string_view outputPath, std::uint64_t from) const
{
    // from can be 0, as when PackRecovery finds a file where the record says none existed; the
    // whole file is then in doubt.
    return lines("前回中断されたパックを元に戻せません: ", outputPath,
                 "パックの記録がこのファイルに合わないため、そのままにしました", mayBePart(outputPath, from));
}

std::string PackWording::leftAlone(std::string_view path) const
{
    return "パックの記録ではないファイルなので、そのままにします: " + std::string(path);
}

std::string PackWording::journalUnusable(std::string_view journalPath, const FileResult& result) const
{
    return lines("パックの記録ファイルを使えません: ", journalPath, reason(result));
}

std::string PackWording::journalOfAnotherUser(std::string_view journalPath) const
{
    return lines("パックの記録ファイルを使えません: ", journalPath, "別のユーザーのファイルです");
}

std::string PackWording::notAJournal(std::string_view journalPath) const
{
    return lines("パックの記録ファイルを使えません: ", journalPath, "パックの記録ではありません");
}

std::string PackWording::journalKept(std::string_view journalPath, const FileResult& result) const
{
    // Says only that the removal could not be confirmed, since the journal may be gone even so.
    return lines("パックの記録ファイルの削除を確認できませんでした: ", journalPath, reason(result));
}

std::string PackWording::failedAndNotRestored(std::string_view failure, std::string_view notRestored) const
{
    // The failure may claim that the output is unchanged, which the second message would
    // contradict, so that claim is dropped before the two are joined.
    return withoutUnchangedLine(failure) + "\n" + std::string(notRestored);
}

std::string PackWording::withoutUnchangedLine(std::string_view message)
{
    // Cuts from the last newline on: "A\nB\nalldata.txt は変更されていません" becomes "A\nB". A message of
    // one line, or one with another ending, comes back whole.
    const std::size_t lineStart = message.rfind('\n');
    if (lineStart == std::string_view::npos || !message.ends_with(kUnchangedTail))
        return std::string(message);
    return std::string(message.substr(0, lineStart));
}

} // namespace kolvane
