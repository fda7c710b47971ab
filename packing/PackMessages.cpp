/*
 * Builds the Japanese texts for pack failures, recovery notices and journal problems as plain
 * strings, without touching files or keeping state. Each text starts with a fixed phrase and the
 * path or name as passed in; where a FileResult is given, its reason follows on a line of its own.
 * Texts for an unreadable input or unwritable output close with a line saying the output is
 * unchanged, which withoutUnchangedLine can take off again.
 */
#include "packing/PackMessages.h"

namespace kolvane {

namespace {

// Shared by unchanged, which writes it, and withoutUnchangedLine, which looks for it, so the two
// cannot drift apart. It must hold no line break, or the cut at the last one would leave part of
// it behind.
constexpr std::string_view kUnchangedTail = " は変更されていません";

std::string unchanged(std::string_view extension)
{
    std::string text = "alldata.";
    text.append(extension).append(kUnchangedTail);
    return text;
}

// Empty means there is no wording of our own, which reason takes as the sign to use the system's
// text. The views point at string literals, so they stay valid after the return.
std::string_view japanese(FileError error)
{
    switch (error) {
    case FileError::AccessDenied: return "アクセスが拒否されました";
    case FileError::NotFound: return "ファイルまたはフォルダが見つかりません";
    case FileError::NoSpace: return "ディスクの空き容量が足りません";
    case FileError::TooLarge: return "ファイルが大きすぎます";
    case FileError::ReadOnlyFileSystem: return "読み取り専用のファイルシステムです";
    case FileError::IsFolder: return "フォルダです";
    case FileError::TooManyLinks: return "リンクをたどれません";
    case FileError::NameTooLong: return "名前が長すぎます";
    case FileError::OutOfMemory: return "メモリが足りません";
    case FileError::IoError: return "入出力エラーが発生しました";
    case FileError::BusyOrLocked: return "使用中か、ロックされています";
    case FileError::NotRegularFile: return "通常のファイルではありません";
    case FileError::Replaced: return "パック中に別のファイルに置き換えられました";
    case FileError::ChangedByOther: return "パック中に別のプログラムが変更しました";
    case FileError::Stopped: return "中止されました";
    // Listed rather than left to a default, so that a compiler that checks switches over enums can
    // point out a newly added error.
    case FileError::None:
    case FileError::Other: break;
    }
    return {};
}

} // namespace

std::string PackMessages::reason(const FileResult& result)
{
    const std::string_view text = japanese(result.error);
    return text.empty() ? result.reason : std::string(text);
}

std::string PackMessages::restoreFailed(std::string_view outputPath, const FileResult& result)
{
    std::string text = "出力ファイルを元に戻せません: ";
    text.append(outputPath).append("\n").append(reason(result));
    return text;
}

std::string PackMessages::recovered(std::string_view outputPath)
{
    std::string text = "前回中断されたパックを元に戻しました: ";
    text.append(outputPath);
    return text;
}

std::string PackMessages::notUndone(std::string_view outputPath)
{
    std::string text = "前回中断されたパックを元に戻せません: ";
    text.append(outputPath).append("\n別のプログラムがファイルを変更したため、そのままにしました");
    return text;
}

std::string PackMessages::journalKept(std::string_view journalPath, const FileResult& result)
{
    std::string text = "パックの記録ファイルの削除を確認できませんでした: ";
    text.append(journalPath).append("\n").append(reason(result));
    return text;
}

std::string PackMessages::journalUnusable(std::string_view journalPath, std::string_view reason)
{
    std::string text = "パックの記録ファイルを使えません: ";
    // Here reason is the parameter, which hides the method of that name: the text goes in as
    // given, with no FileResult to translate.
    text.append(journalPath).append("\n").append(reason);
    return text;
}

std::string PackMessages::notAJournal(std::string_view path)
{
    std::string text = "パックの記録ではないファイルなので、そのままにします: ";
    text.append(path);
    return text;
}

std::string PackMessages::withoutUnchangedLine(std::string_view message)
{
    const std::size_t lineStart = message.rfind('\n');
    // Both tests are needed: a message of one line has nothing to cut, and one ending otherwise
    // would lose its reason. With "txt", a message of phrase, reason and "alldata.txt は変更されていません"
    // keeps its first two lines, without the line break after them.
    if (lineStart == std::string_view::npos || !message.ends_with(kUnchangedTail))
        return std::string(message);
    return std::string(message.substr(0, lineStart));
}

std::string PackMessages::folderUnreadable(std::string_view folderText, const FileResult& result)
{
    std::string text = "フォルダを開けません: ";
    text.append(folderText).append("\n").append(reason(result));
    return text;
}

std::string PackMessages::inputUnreadable(std::string_view fileName, const FileResult& result,
                                          std::string_view extension)
{
    std::string text = "ファイルを読み込めません: ";
    // The unchanged line has to come last, since withoutUnchangedLine looks only at the end of the
    // message.
    text.append(fileName).append("\n").append(reason(result)).append("\n").append(unchanged(extension));
    return text;
}

std::string PackMessages::outputUnwritable(std::string_view outputPath, const FileResult& result,
                                           std::string_view extension)
{
    std::string text = "出力ファイルに書き込めません: ";
    text.append(outputPath).append("\n").append(reason(result)).append("\n").append(unchanged(extension));
    return text;
}

} // namespace kolvane
