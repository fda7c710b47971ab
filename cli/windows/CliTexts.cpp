/*
 * Supplies the Windows wording for the parts of the command-line texts that differ by platform, in
 * Japanese or English. What it says about options, statuses and quoting describes behaviour coded
 * elsewhere, so the two must change together.
 */
#include "cli/CliTexts.h"

namespace kolvane {

// Names match as NTFS folds letter case, full-width letters included (the list's rule).
std::string CliTexts::letterCase() const
{
    return japanese() ? "\n大文字と小文字は Windows と同じく区別しません (ｔｘｔ は ＴＸＴ にも一致)。\n"
                      : "Letters\nmatch in either case as Windows folds them, full-width ones too.\n";
}

// Output to a console is written at the end, so no progress line is drawn.
std::string CliTexts::progressNote() const
{
    return japanese() ? "(Windows 版はもともと表示しない)" : "(this build draws none)";
}

std::string CliTexts::platformOptions() const
{
    // The doubled backslash prints as one. CodePageEncoding::shown writes one group per UTF-8
    // byte, so a character of bytes C3 A9 reads \xc3\xa9.
    return japanese() ? "      --utf8         リダイレクト先に、コンソールのコードページではなく UTF-8\n"
                        "                     で書き込む (コードページにない文字は \\xhh の形で書く)\n"
                      : "      --utf8         write redirected output in UTF-8, not in the console's\n"
                        "                     code page (which shows a character it lacks as \\xhh)\n";
}

std::string CliTexts::stopStatuses() const
{
    // The numbers follow POSIX, 128 plus the signal: onConsoleControl records Ctrl+C and
    // Ctrl+Break as SIGINT (2, so 130) and a closed console as SIGTERM (15, so 143).
    return japanese() ? "  130    Ctrl+C または Ctrl+Break で中止した。143 コンソールが閉じられた。\n"
                        "         141 一覧の読み手がいなくなった。いずれも出力は元に戻した (戻せなかった\n"
                        "         場合は 4)\n"
                      : "  130    stopped by Ctrl+C or Ctrl+Break; 143 the console was closed; 141 the\n"
                        "         reader of a list went away; the output was put back (4 if it could\n"
                        "         not be)\n";
}

std::string CliTexts::examples() const
{
    if (japanese()) {
        return "  kolvane-pack C:\\notes         C:\\notes の *.txt を alldata.txt にパック\n"
               "  kolvane-pack C:\\notes csv     CSV ファイルを C:\\notes\\alldata.csv にパック\n"
               "  kolvane-pack --list C:\\notes  パックされるファイルを、パックされる順に表示する\n"
               "  kolvane-pack \"C:\\my dir\\\" csv\n"
               "        Windows は \\\" を引数の終わりと読まないため、引数は C:\\my dir\" csv と\n"
               "        なる。\" を含むパスはないので、シェルの意図どおりフォルダ C:\\my dir\\ と\n"
               "        拡張子 csv として扱う\n";
    }
    // Backslashes and quotes are escaped for C++, so the fourth example prints as "C:\my dir\"
    // csv. There the \" yields a plain quote and leaves the quoting open, which is why the space
    // and csv join the same argument. Splitting at that quote gives the folder and the extension,
    // and the folder gets back the backslash that the quote consumed.
    return "  kolvane-pack C:\\notes         pack C:\\notes\\*.txt into C:\\notes\\alldata.txt\n"
           "  kolvane-pack C:\\notes csv     pack the CSV files into C:\\notes\\alldata.csv\n"
           "  kolvane-pack --list C:\\notes  show which files would be packed, in order\n"
           "  kolvane-pack \"C:\\my dir\\\" csv\n"
           "        Windows reads \\\" as a quote, not as the end of the argument, and passes\n"
           "        C:\\my dir\" csv; no path holds \", so it is taken as the shell meant it:\n"
           "        the folder C:\\my dir\\ and the extension csv\n";
}

} // namespace kolvane
