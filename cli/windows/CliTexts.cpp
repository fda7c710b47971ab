#include "cli/CliTexts.h"

namespace kolvane {

std::string CliTexts::platformOptions() const
{
    return {};
}

std::string CliTexts::stopStatuses() const
{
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
               "  kolvane-pack --list C:\\notes    パックされるファイルとその順を表示\n";
    }
    return "  kolvane-pack C:\\notes           pack C:\\notes\\*.txt into C:\\notes\\alldata.txt\n"
           "  kolvane-pack C:\\notes csv       pack the CSV files into C:\\notes\\alldata.csv\n"
           "  kolvane-pack --list C:\\notes    show which files would be packed, in order\n";
}

} // namespace kolvane
