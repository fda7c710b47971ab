/*
 * Holds the wording that differs by platform: extra options, the exit statuses of a stopped run,
 * and examples, with japanese() choosing the language.
 */
#include "cli/CliTexts.h"

namespace kolvane {

std::string CliTexts::platformOptions() const
{
    // Nothing to list: --utf8 is an option of the Windows program only.
    return {};
}

std::string CliTexts::stopStatuses() const
{
    // SIGINT is 2, so 128 + 2 = 130. The numbers stand in both texts and have to change together.
    return japanese() ? "128 + シグナル番号 (130 SIGINT, 143 SIGTERM,\n"
                        "129 SIGHUP, 131 SIGQUIT, 141 SIGPIPE) シグナルで中止、出力は元に戻した (戻せなければ 4)。"
                      : "128 + the signal's number\n"
                        "(130 SIGINT, 143 SIGTERM, 129 SIGHUP, 131 SIGQUIT, 141 SIGPIPE) stopped by a\n"
                        "signal, the output put back (4 if it could not be).";
}

// Every example works from any folder; the list's names are bare, so the
// last one reads them in the folder itself.
std::string CliTexts::examples() const
{
    // The parentheses run cd in a subshell, so the user's own shell stays where it was. xargs -0
    // splits at null bytes alone, which keeps spaces and newlines in a name, and the last -- stops
    // ls from reading a name that starts with a dash as an option.
    if (japanese()) {
        return "  kolvane-pack ~/notes           ~/notes の *.txt を ~/notes/alldata.txt にパック\n"
               "  kolvane-pack ~/notes csv       CSV ファイルを ~/notes/alldata.csv にパック\n"
               "  kolvane-pack --list ~/notes    パックされるファイルとその順を表示\n"
               "  (cd ~/notes && kolvane-pack --list -z . | xargs -0 ls -l --)\n"
               "                                 どんな名前でも一覧をそのまま別のプログラムへ\n";
    }
    return "  kolvane-pack ~/notes           pack ~/notes/*.txt into ~/notes/alldata.txt\n"
           "  kolvane-pack ~/notes csv       pack the CSV files into ~/notes/alldata.csv\n"
           "  kolvane-pack --list ~/notes    show which files would be packed, in order\n"
           "  (cd ~/notes && kolvane-pack --list -z . | xargs -0 ls -l --)\n"
           "                                 hand the list to another program, any name intact\n";
}

} // namespace kolvane
