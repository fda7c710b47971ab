/*
 * Supplies the POSIX wording for the parts of the command-line texts that differ by platform. Each
 * function returns a finished fragment in the user's language, with its own line breaks and
 * indentation, so a change of wording means laying out both languages again.
 */
#include "cli/CliTexts.h"

namespace kolvane {

std::string CliTexts::letterCase() const
{
    return japanese() ? "ASCII の\n英字は大文字と小文字を区別しません。\n" : "ASCII letters\nmatch in either case.\n";
}

std::string CliTexts::progressNote() const
{
    // Matches terminalsOf, which turns the progress line off when TERM is exactly "dumb".
    return japanese() ? "(TERM=dumb のときも表示しない)" : "(none is drawn when TERM=dumb)";
}

std::string CliTexts::platformOptions() const
{
    // Empty because CliArguments::platformOptions() adds no option here; an option added there
    // needs its text here.
    return {};
}

std::string CliTexts::stopStatuses() const
{
    // The numbers are 128 plus the signal's own: SIGINT is 2, so 130; SIGPIPE is 13, so 141.
    return japanese() ? "  128+N  シグナル N で中止した (130 SIGINT、143 SIGTERM、129 SIGHUP、\n"
                        "         131 SIGQUIT、141 SIGPIPE)。出力は元に戻した (戻せなかった場合は 4)\n"
                      : "  128+N  stopped by signal N (130 SIGINT, 143 SIGTERM, 129 SIGHUP, 131 SIGQUIT,\n"
                        "         141 SIGPIPE); the output was put back (4 if it could not be)\n";
}

// Every example works from any folder; the list's names are bare, so the
// last one reads them in the folder itself.
std::string CliTexts::examples() const
{
    if (japanese()) {
        return "  kolvane-pack ~/notes         ~/notes の *.txt を ~/notes/alldata.txt にパック\n"
               "  kolvane-pack ~/notes csv     CSV ファイルを ~/notes/alldata.csv にパック\n"
               "  kolvane-pack --list ~/notes  パックされるファイルを、パックされる順に表示する\n"
               "  (cd ~/notes && kolvane-pack --list -z . | xargs -0 ls -l --)\n"
               "                               一覧を、どんな名前もそのまま別のプログラムに渡す\n";
    }
    // -z ends names with NUL for xargs -0, and parse accepts it only with --list.
    return "  kolvane-pack ~/notes         pack ~/notes/*.txt into ~/notes/alldata.txt\n"
           "  kolvane-pack ~/notes csv     pack the CSV files into ~/notes/alldata.csv\n"
           "  kolvane-pack --list ~/notes  show which files would be packed, in order\n"
           "  (cd ~/notes && kolvane-pack --list -z . | xargs -0 ls -l --)\n"
           "                               hand the list to another program, any name intact\n";
}

} // namespace kolvane
