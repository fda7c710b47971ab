#include "cli/CliTexts.h"

#include "cli/TerminalText.h"
#include "platform/files/PathStyle.h"

#ifndef KOLVANE_VERSION
#error "KOLVANE_VERSION must be defined by the build"
#endif

namespace kolvane {

namespace {

std::string quoted(std::string_view argument)
{
    return "'" + TerminalText::escaped(argument) + "'";
}

} // namespace

std::string CliTexts::help() const
{
    const std::string sep(1, PathStyle::kSeparator);
    if (japanese()) {
        return "使い方: kolvane-pack [オプション]... [--] フォルダ [拡張子]\n"
               "フォルダの中で名前が *.拡張子 (既定は txt、ASCII の大文字小文字は区別しない) に\n"
               "合うファイルをすべて、名前の順にフォルダ" + sep + "alldata.拡張子 の末尾に書き足します。\n"
               "改行は CR LF にそろえ、ほかのバイトは変えません。フォルダに \"" + sep + "\" だけを\n"
               "与えると、ウィンドウと同じく「フォルダなし」として断ります。\n"
               "\n"
               "  --list           パックするファイルをパックの順に表示し、パックはしない\n"
               "                   (端末では名前の制御文字などをエスケープして表示)\n"
               "  -z, --null       --list と共に: 名前を改行でなく NUL で区切り、そのまま書く\n"
               "      --check      パックはせず、各ファイルの文字コード・改行・注意点と、出力が\n"
               "                   どうなるかを表示する (何も書かず、ロックもしない)\n"
               "      --json       --check と共に: 結果を JSON のオブジェクト一つで表示\n"
               "  -q, --quiet      成功したときは何も表示しない\n"
               "      --no-progress  進行状況の行を表示しない (TERM=dumb のときも表示しない)\n"
            + platformOptions() +
               "  -h, --help       このヘルプを表示して終了\n"
               "      --version    バージョンとライセンスを表示して終了\n"
               "\n"
               "終了ステータス: 0 パック完了 (または一覧を表示、--check で注意点なし); 5 --check で\n"
               "注意点あり; 1 断った、何も書いていない\n"
               "(UTF-16・UTF-32 の入力、フォルダなし、拡張子なし・使えない文字、合うファイルなし、その出力を別のパックが\n"
               "実行中、使えないジャーナル); 2 使い方の誤り; 3 失敗、出力は元のまま; 4 失敗、元に\n"
               "戻せなかった出力がある、または中断されたパックの出力が他のプログラムに変更されていて\n"
               "そのまま残した (メッセージがその名前を示す); " + stopStatuses() + "\n"
               "\n"
               "例:\n"
            + examples();
    }
    return "Usage: kolvane-pack [OPTION]... [--] FOLDER [EXTENSION]\n"
           "Appends every file of FOLDER whose name matches *.EXTENSION (default txt; ASCII\n"
           "letter case aside), in name order, to FOLDER" + sep + "alldata.EXTENSION, with line ends\n"
           "made CR LF and every other byte kept. FOLDER \"" + sep + "\" alone means no folder and is\n"
           "refused, as in the window.\n"
           "\n"
           "  --list           print the files that would be packed, in pack order, and pack\n"
           "                   nothing (on a terminal, control characters in names are shown\n"
           "                   escaped)\n"
           "  -z, --null       with --list: end each name with NUL instead of a new line, as it is\n"
           "      --check      pack nothing; show each file's encoding, line ends and notes, and\n"
           "                   what the output would hold (writes nothing, takes no lock)\n"
           "      --json       with --check: the report as one JSON object\n"
           "  -q, --quiet      print nothing when the pack succeeds\n"
           "      --no-progress  draw no progress line (none is drawn when TERM=dumb)\n"
        + platformOptions() +
           "  -h, --help       print this help and exit\n"
           "      --version    print the version and the licence and exit\n"
           "\n"
           "Exit status: 0 packed (or listed, or checked with nothing to warn of); 5 checked,\n"
           "with warnings; 1 refused, nothing written (a UTF-16 or UTF-32 input, no folder, no or\n"
           "bad extension, no matching file, a pack of that output already running, a\n"
           "journal it may not use); 2 wrong usage; 3 failed, the output left exactly as it\n"
           "was; 4 failed, and an output could not be put back, or an interrupted pack's\n"
           "output, changed since by another program, was left as it is (the message names\n"
           "it); " + stopStatuses() + "\n"
           "\n"
           "Examples:\n"
        + examples();
}

std::string CliTexts::version() const
{
    std::string text = "kolvane-pack " KOLVANE_VERSION "\n"
                       "Copyright (c) the kolvane developers\n";
    text += japanese() ? "MIT ライセンスのもとで自由に使用・複製・改変・再配布できます。無保証です。\n"
                       : "Free software under the MIT License: use, copy, change and share it freely.\n"
                         "There is NO WARRANTY.\n";
    return text;
}

std::string CliTexts::usageError(const UsageError& error) const
{
    switch (error.kind) {
    case UsageError::Kind::UnknownOption:
        return japanese() ? "不明なオプションです: " + quoted(error.argument)
                          : "unknown option " + quoted(error.argument);
    case UsageError::Kind::NullNeedsList:
        return japanese() ? "-z は --list と共に使います" : "-z needs --list";
    case UsageError::Kind::JsonNeedsCheck:
        return japanese() ? "--json は --check と共に使います" : "--json needs --check";
    case UsageError::Kind::CheckWithList:
        return japanese() ? "--check と --list は同時に使えません" : "--check and --list cannot go together";
    case UsageError::Kind::MissingFolder:
        return japanese() ? "フォルダが指定されていません" : "missing FOLDER";
    case UsageError::Kind::UnexpectedArgument:
        return japanese() ? "余分な引数があります: " + quoted(error.argument)
                          : "unexpected argument " + quoted(error.argument);
    case UsageError::Kind::NotUnicode:
        return japanese() ? "引数が正しい Unicode ではありません" : "an argument is not valid Unicode";
    case UsageError::Kind::None:
        break;
    }
    return {};
}

std::string_view CliTexts::tryHelp() const
{
    return japanese() ? "詳しくは 'kolvane-pack --help' を実行してください。"
                      : "Try 'kolvane-pack --help' for more information.";
}

std::string CliTexts::dotHint(std::string_view extensionWithoutDot) const
{
    const std::string shown = quoted(extensionWithoutDot);
    return japanese() ? "拡張子は点を付けずに指定します: " + shown
                      : "give the extension without its dot: " + shown;
}

std::string CliTexts::reportLost(std::string_view reason) const
{
    return std::string(japanese() ? "報告を書き出せません（パックは完了しています）: "
                                  : "cannot print the report (the pack is done): ")
        .append(reason);
}

std::string CliTexts::outputUnwritable(std::string_view reason) const
{
    return std::string(japanese() ? "標準出力に書き出せません: " : "cannot write standard output: ").append(reason);
}

std::string CliTexts::signalsUnavailable(std::string_view reason) const
{
    return std::string(japanese() ? "シグナルの扱いを設定できません: " : "cannot set up signal handling: ").append(reason);
}

std::string CliTexts::namesEscaped(std::size_t count, std::string_view codePage) const
{
    const std::string n = std::to_string(count);
    const std::string page(codePage);
    if (japanese())
        return "コードページ " + page + " で書けない文字を含む名前が " + n
            + " 個あり、その文字を \\xhh の形で書きました (そのままの名前は --utf8 で UTF-8 として書けます)";
    return n + (count == 1 ? " name holds" : " names hold") + " characters code page " + page
        + " cannot write; they are written as \\xhh (--utf8 writes every name as it is, in UTF-8)";
}

} // namespace kolvane
