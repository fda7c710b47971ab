#include "packing/PackMessages.h"

namespace kolvane {

namespace {

constexpr std::string_view kUnchangedTail = " は変更されていません";

std::string unchanged(std::string_view extension)
{
    std::string text = "alldata.";
    text.append(extension).append(kUnchangedTail);
    return text;
}

} // namespace

std::string PackMessages::restoreFailed(std::string_view outputPath, std::string_view reason)
{
    std::string text = "出力ファイルを元に戻せません: ";
    text.append(outputPath).append("\n").append(reason);
    return text;
}

std::string PackMessages::withoutUnchangedLine(std::string_view message)
{
    const std::size_t lineStart = message.rfind('\n');
    if (lineStart == std::string_view::npos || !message.ends_with(kUnchangedTail))
        return std::string(message);
    return std::string(message.substr(0, lineStart));
}

std::string PackMessages::folderUnreadable(std::string_view folderText, std::string_view reason)
{
    std::string text = "フォルダを開けません: ";
    text.append(folderText).append("\n").append(reason);
    return text;
}

std::string PackMessages::inputUnreadable(std::string_view fileName, std::string_view reason,
                                          std::string_view extension)
{
    std::string text = "ファイルを読み込めません: ";
    text.append(fileName).append("\n").append(reason).append("\n").append(unchanged(extension));
    return text;
}

std::string PackMessages::outputUnwritable(std::string_view outputPath, std::string_view reason,
                                           std::string_view extension)
{
    std::string text = "出力ファイルに書き込めません: ";
    text.append(outputPath).append("\n").append(reason).append("\n").append(unchanged(extension));
    return text;
}

} // namespace kolvane
