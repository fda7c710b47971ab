/*
 * Holds the wording that differs by platform: the --utf8 option, the exit statuses of a stopped
 * run, and examples for Windows paths. Each method gives one text, in the language japanese()
 * chooses.
 */
#include "cli/CliTexts.h"

namespace kolvane {

std::string CliTexts::platformOptions() const
{
    // The doubled backslash prints as one, so the user reads \xhh, the form
    // CodePageEncoding::shown writes.
    return japanese() ? "      --utf8       リダイレクト先に、コンソールのコードページでなく UTF-8 で書く\n"
                        "                   (コードページで書けない文字は \\xhh の形で書く)\n"
                      : "      --utf8       write redirected output in UTF-8, not in the console's code\n"
                        "                   page (which shows a character it lacks as \\xhh)\n";
}

std::string CliTexts::stopStatuses() const
{
    // The numbers are those of POSIX, 128 plus the signal: SIGINT is 2 and gives 130, SIGTERM is
    // 15 and gives 143, and 141 is what SIGPIPE, 13, gives there.
    return japanese() ? "130 Ctrl+C か Ctrl+Break、\n"
                        "143 コンソールが閉じられた、141 一覧の読み手がいなくなった: 中止、出力は元に戻した\n"
                        "(戻せなければ 4)。"
                      : "130 Ctrl+C or Ctrl+Break,\n"
                        "143 the console closed, 141 a list whose reader went away: stopped, the output\n"
                        "put back (4 if it could not be).";
}

std::string CliTexts::examples() const
{
    if (japanese()) {
        return "  kolvane-pack C:\\notes           C:\\notes の *.txt を C:\\notes\\alldata.txt にパック\n"
               "  kolvane-pack C:\\notes csv       CSV ファイルを C:\\notes\\alldata.csv にパック\n"
               "  kolvane-pack --list C:\\notes    パックされるファイルとその順を表示\n"
               "  kolvane-pack \"C:\\my dir\\\" csv  Windows は \\\" を引数の終わりと読まないので、引数は\n"
               "                                 C:\\my dir\" csv となる。\" を含むパスはないので、シェルの\n"
               "                                 意図どおりフォルダ C:\\my dir\\ と拡張子 csv として扱う\n";
    }
    // The last example describes what QuotedOperands::repaired does with such an argument, so the
    // two have to agree.
    return "  kolvane-pack C:\\notes           pack C:\\notes\\*.txt into C:\\notes\\alldata.txt\n"
           "  kolvane-pack C:\\notes csv       pack the CSV files into C:\\notes\\alldata.csv\n"
           "  kolvane-pack --list C:\\notes    show which files would be packed, in order\n"
           "  kolvane-pack \"C:\\my dir\\\" csv  Windows reads \\\" as a quote, not as the end of the\n"
           "                                 argument, and passes C:\\my dir\" csv; no path holds \",\n"
           "                                 so it is taken as the shell meant it: the folder\n"
           "                                 C:\\my dir\\ and the extension csv\n";
}

} // namespace kolvane
