/*
 * Builds the command line's own sentences in Japanese or English and returns them as text;
 * CliPacker does the printing. Methods choose the language through japanese(), and since an object
 * holds nothing but that language, they can be called in any order. Help and version bring their
 * own line ends, because they are written whole with fputs; the other texts have no closing line
 * end and go through CliMessage. Arguments are escaped here, but fitting the text to what the
 * stream can show is left to CliPacker.
 */
#include "cli/CliTexts.h"

#include "cli/TerminalText.h"
#include "platform/files/PathStyle.h"

#ifndef KOLVANE_VERSION
#error "KOLVANE_VERSION must be defined by the build"
#endif

namespace kolvane {

namespace {

// Escapes first and adds the quotes afterwards, so the outer quotes show where the argument begins
// and ends. An empty argument still appears, as ''.
std::string quoted(std::string_view argument)
{
    return "'" + TerminalText::escaped(argument) + "'";
}

} // namespace

// The two branches are complete copies of one text, so a new option or exit status has to be added
// to both. In the option rows the description starts after 21 characters, and in the status rows
// after 9; rows from platformOptions() and stopStatuses() line up only if they keep to the same
// widths.
std::string CliTexts::help() const
{
    // A string and not a char: adding a char to a literal would move the literal's pointer instead
    // of joining the two.
    const std::string sep(1, PathStyle::kSeparator);
    if (japanese()) {
        // The inserted parts differ in who ends the line. letterCase(), platformOptions() and
        // stopStatuses() are followed directly by the next row, so what they return must be whole
        // lines with their line ends, while progressNote() gets its "\n" here and must not bring
        // one.
        return "使い方: kolvane-pack [オプション]... [--] フォルダ [拡張子]\n"
               "フォルダ内で名前が *.拡張子 に一致するファイル (拡張子の既定は txt) をすべて\n"
               "名前順に、フォルダ" + sep + "alldata.拡張子 の末尾に追加します。" + letterCase() +
               "改行は CR LF にそろえ、それ以外のバイトは変更しません。\n"
               "フォルダに \"" + sep + "\" だけを指定すると、ウィンドウと同じく「フォルダなし」として\n"
               "実行しません。\n"
               "\n"
               "  --list             パックするファイルをパックする順に表示し、パックはしない\n"
               "                     (端末では、名前の制御文字などをエスケープして表示する)\n"
               "  -z, --null         --list と共に使う。名前を改行ではなく NUL で区切り、\n"
               "                     そのまま出力する\n"
               "      --check        パックはせず、各ファイルの文字コード、改行、注意点と、\n"
               "                     出力の内容を表示する (何も書き込まず、ロックもしない)\n"
               "      --json         --check と共に使う。結果を 1 つの JSON オブジェクトで出す\n"
               "  -q, --quiet        成功したときは何も表示しない\n"
               "      --no-progress  進行状況を表示しない " + progressNote() + "\n"
            + platformOptions() +
               "  -h, --help         このヘルプを表示して終了する\n"
               "      --version      バージョンとライセンスを表示して終了する\n"
               "\n"
               "長いオプションは、ほかと区別できる範囲で省略できます (--lis など)。\n"
               "\n"
               "終了ステータス:\n"
               "  0      パックした (または一覧を表示した、--check で注意点がなかった)\n"
               "  1      実行しなかった (何も書き込んでいない): UTF-16 か UTF-32 の入力がある、\n"
               "         フォルダなし、拡張子なし、拡張子に使えない文字がある、一致するファイル\n"
               "         がない、同じ出力を別のパックが実行中、使えないジャーナルがある、\n"
               "         ほかの人も書き込めるフォルダにある別のユーザーの出力\n"
               "  2      使い方の誤り\n"
               "  3      失敗した (ないフォルダや読めないファイルなど)。出力は元のまま\n"
               "  4      失敗し、元に戻せなかった出力がある。または、中断されたパックの出力を\n"
               "         パックが書いたものと確かめられなかったため、そのまま残した (名前と\n"
               "         パックの一部かもしれない位置はメッセージに示す)\n"
               "  5      --check で注意点があった\n"
            + stopStatuses() +
               "\n"
               "例:\n"
            + examples();
    }
    // The statuses listed repeat CliPacker's constants by hand: 0 kDone, 1 kRefused, 2
    // kWrongUsage, 3 kFailed, 4 kNotRestored, 5 kWarned. A changed constant needs a changed row
    // here and in the Japanese text. Stops by a signal, 128 plus its number, belong to
    // stopStatuses().
    return "Usage: kolvane-pack [OPTION]... [--] FOLDER [EXTENSION]\n"
           "Append every file of FOLDER whose name matches *.EXTENSION (txt if none is\n"
           "given), in name order, to FOLDER" + sep + "alldata.EXTENSION. " + letterCase() +
           "Line ends become CR LF; every other byte is kept.\n"
           "FOLDER \"" + sep + "\" alone stands for no folder and is refused, as in the window.\n"
           "\n"
           "  --list             print the files a pack would take, in its order, and pack\n"
           "                     nothing (on a terminal, control characters are escaped)\n"
           "  -z, --null         with --list: end each name with NUL instead of a newline,\n"
           "                     and print it as it is\n"
           "      --check        pack nothing; show each file's encoding, line ends and\n"
           "                     notes, and what the output would hold (writes nothing,\n"
           "                     takes no lock)\n"
           "      --json         with --check: the report as one JSON object\n"
           "  -q, --quiet        print nothing when the pack succeeds\n"
           "      --no-progress  draw no progress line " + progressNote() + "\n"
        + platformOptions() +
           "  -h, --help         print this help and exit\n"
           "      --version      print the version and the licence and exit\n"
           "\n"
           "A long option may be cut short to any start no other shares (--lis).\n"
           "\n"
           "Exit status:\n"
           "  0      packed (or listed, or checked with nothing to warn of)\n"
           "  1      refused, nothing written: a UTF-16 or UTF-32 input, no folder, no or\n"
           "         bad extension, no matching file, a pack of that output already\n"
           "         running, a journal it may not use, or another user's output in a\n"
           "         folder others may write to\n"
           "  2      wrong usage\n"
           "  3      failed (a folder missing or unreadable, a file that cannot be read);\n"
           "         the output was left exactly as it was\n"
           "  4      failed, and an output could not be put back; or an interrupted pack's\n"
           "         output that could not be proven the pack's was left as it is (the\n"
           "         message names it and where part of the pack may begin)\n"
           "  5      checked, with warnings\n"
        + stopStatuses() +
           "\n"
           "Examples:\n"
        + examples();
}

std::string CliTexts::version() const
{
    // KOLVANE_VERSION is joined to its neighbours as a literal, so the build must define it with
    // its quotes; a bare 1.2 would not compile.
    std::string text = "kolvane-pack " KOLVANE_VERSION "\n"
                       "Copyright (c) the kolvane developers\n";
    // Only the licence sentence depends on the language.
    text += japanese() ? "MIT ライセンスのもとで自由に使用・複製・改変・再配布できます。無保証です。\n"
                       : "Free software under the MIT License: use, copy, change and share it freely.\n"
                         "There is NO WARRANTY.\n";
    return text;
}

// Gives one line without the program's prefix. error.argument is used just by the kinds that are
// about a single option or operand; for the others whatever it holds is ignored.
std::string CliTexts::usageError(const UsageError& error) const
{
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // Kind that has no text yet.
    switch (error.kind) {
    case UsageError::Kind::UnknownOption:
        return japanese() ? "不明なオプションです: " + quoted(error.argument)
                          : "unknown option " + quoted(error.argument);
    case UsageError::Kind::AmbiguousOption: {
        std::string candidates;
        // The separator goes before a candidate, and the first gets none because the list is still
        // empty then: A and B become "A, B". Candidates are the program's own option names, so
        // they are not passed through quoted() as the user's argument is.
        for (const std::string& candidate : error.candidates)
            candidates.append(candidates.empty() ? "" : japanese() ? "、" : ", ").append(candidate);
        return japanese() ? "オプション " + quoted(error.argument) + " はあいまいです (候補: " + candidates + ")"
                          : "ambiguous option " + quoted(error.argument) + " (could be " + candidates + ")";
    }
    case UsageError::Kind::OptionTakesNoValue:
        return japanese() ? "オプション " + quoted(error.argument) + " に値は指定できません"
                          : "option " + quoted(error.argument) + " takes no value";
    case UsageError::Kind::OptionNeedsValue:
        return japanese() ? "オプション " + quoted(error.argument) + " には値が必要です"
                          : "option " + quoted(error.argument) + " needs a value";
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
    // Reached with Kind::None, which is also what a CliRequest left at its defaults carries along
    // with WrongUsage. The caller gets an empty text.
    return {};
}

// Can return a view because both texts are literals that live as long as the program. A text put
// together at run time would need a std::string here.
std::string_view CliTexts::tryHelp() const
{
    return japanese() ? "詳しくは 'kolvane-pack --help' を実行してください。"
                      : "Try 'kolvane-pack --help' for more information.";
}

// The caller has already taken off every leading dot: ".md" and "..md" both arrive as "md", and an
// extension of dots alone gets no hint.
std::string CliTexts::dotHint(std::string_view extensionWithoutDot) const
{
    const std::string shown = quoted(extensionWithoutDot);
    return japanese() ? "拡張子は点を付けずに指定します: " + shown
                      : "give the extension without its dot: " + shown;
}

// Used once a pack has ended with kDone, so the text says first that the pack is done. The reason
// comes from CliWording::reason and is already in the user's language.
std::string CliTexts::reportLost(std::string_view reason) const
{
    return std::string(japanese() ? "報告を出力できません (パックは完了しています): "
                                  : "cannot print the report (the pack is done): ")
        .append(reason);
}

// About the standard output stream, not the pack's output file, which CliWording::outputUnwritable
// words.
std::string CliTexts::outputUnwritable(std::string_view reason) const
{
    return std::string(japanese() ? "標準出力に書き出せません: " : "cannot write standard output: ").append(reason);
}

// The reason is strerror's text, which follows the C library's locale and may be in another
// language than the sentence around it.
std::string CliTexts::signalsUnavailable(std::string_view reason) const
{
    return std::string(japanese() ? "シグナルの扱いを設定できません: " : "cannot set up signal handling: ").append(reason);
}

// CliPacker calls this only with a count above 0. English needs two forms, "1 name holds" and "2
// names hold"; the Japanese sentence is the same for any count.
std::string CliTexts::namesEscaped(std::size_t count, std::string_view codePage) const
{
    const std::string n = std::to_string(count);
    // Copied because a string_view cannot be joined to a std::string with + in the standards
    // before C++26.
    const std::string page(codePage);
    if (japanese())
        return "コードページ " + page + " で書けない文字を含む名前が " + n
            + " 個あり、その文字を \\xhh の形で書きました (そのままの名前は --utf8 で UTF-8 として書けます)";
    return n + (count == 1 ? " name holds" : " names hold") + " characters code page " + page
        + " cannot write; they are written as \\xhh (--utf8 writes every name as it is, in UTF-8)";
}

} // namespace kolvane
