// What kolvane-pack knows of the files it packs: UTF-16 and UTF-32 inputs refused
// with the folder left as it was, and --check's report of a folder.
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace kolvane::test {
namespace {

using namespace std::string_literals;

// 表示 CR LF in CP932; 「了解」 CR LF in UTF-16LE with a BOM.
const std::string kCp932 = "\x95\x5c\x8e\xa6\r\n";
// The s suffix keeps the NUL bytes of the last two code units. As a plain C string the text would
// end at the first NUL, after 11 of its 14 bytes, and the "14 bytes" that the check report expects
// for 04.txt would no longer match.
const std::string kUtf16 = "\xff\xfe\x0c\x30\x86\x4e\xe3\x89\x0d\x30\x0d\x00\x0a\x00"s;

// Both cases must end with the folder unchanged and nothing on standard output. The status alone
// tells whether the pack had already begun to append when it met the UTF-16 file: 1 if not, 3 if
// it had to take something back.
TEST(CliWideText, RefusedBeforeAnyAppendExitsOneAfterOneExitsThree)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* language;
        int status;
        std::string err;
    };
    // The names fix the order of the inputs. In the first case a.txt is refused before anything is
    // written. In the second a.txt is appended before b.txt turns out to be UTF-16, so the old
    // alldata.txt has to come back as "old" with its CR LF.
    const std::vector<Case> cases = {
        {"first file",
         {{"a.txt", kUtf16}, {"b.txt", kCp932}},
         "ja_JP.UTF-8",
         1,
         "kolvane-pack: a.txt は UTF-16 のテキストです。このまま連結すると文字が壊れるため、パックしません\n"},
        {"after a CP932 file and the old output",
         {{"a.txt", kCp932}, {"alldata.txt", "old\r\n"}, {"b.txt", kUtf16}},
         "C.UTF-8",
         3,
         "kolvane-pack: b.txt is UTF-16 text: joined as it is, its characters would break, so nothing is packed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        for (const auto& [name, bytes] : c.files)
            writeFile(temp.root() / name, bytes);
        // Taken after the inputs are written and before the run, so the comparison at the end
        // covers what the pack itself did to the folder.
        const auto before = snapshot(temp.root());
        RunOptions options;
        // LANG chooses the language of the expected message: ja_JP.UTF-8 gives Japanese, C.UTF-8
        // English.
        options.environment["LANG"] = c.language;
        const RunResult run = runPack({temp.root().string()}, options);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(snapshot(temp.root()), before);
    }
}

// A folder as offices have them: CP932, UTF-8 with a BOM, Unix LF, Excel's UTF-16
// and the old output.
void fillMixed(const fs::path& folder)
{
    // The sizes here return in the expected reports. This one is four bytes of text plus CR LF, 6
    // in all; 02.txt is 3 bytes of BOM, 6 of text and CR LF, 11 in all.
    writeFile(folder / "01.txt", "\x8c\xa9\x90\xcf\r\n"); // 見積 in CP932
    writeFile(folder / "02.txt", "\xef\xbb\xbf\xe5\x90\x8d\xe5\x89\x8d\r\n"); // 名前 in UTF-8 with a BOM
    writeFile(folder / "03.txt", "x\ny\n");
    writeFile(folder / "04.txt", kUtf16);
    writeFile(folder / "alldata.txt", "old\r\n");
}

TEST(CliCheck, TellsEachFileAndTheOutputInTheUsersLanguageAndWritesNothing)
{
    struct Case {
        const char* language;
        std::string out;
        std::string err;
    };
    // The refused 04.txt does not end the report, as alldata.txt is still described after it, but
    // it is left out of the summary: utf-16le is not among the encodings, and the BOM count is 1,
    // for 02.txt, although 04.txt has one too. ascii stands there once for both 03.txt and
    // alldata.txt.
    const std::vector<Case> cases = {
        {"C.UTF-8",
         "01.txt: cp932, 6 bytes, CR LF 1, LF 0, CR 0, last line ended\n"
         "02.txt: utf-8 with BOM, 11 bytes, CR LF 1, LF 0, CR 0, last line ended\n"
         "  - its BOM lands inside the output, where this file starts\n"
         "03.txt: ascii, 4 bytes, CR LF 0, LF 2, CR 0, last line ended\n"
         "  - 2 LF-only line ends are no line ends to the pack: they stay LF, and CR LF is added at the "
         "file's end\n"
         "04.txt: utf-16le with BOM, 14 bytes, CR LF 1, LF 0, CR 0, last line ended\n"
         "  - UTF-16 text: joined as bytes its characters would break, so the pack refuses\n"
         "alldata.txt: ascii, 5 bytes, CR LF 1, LF 0, CR 0, last line ended\n"
         "  - this is the output itself: its content is appended to its own end once more\n"
         "\n"
         "The output @/alldata.txt would hold: cp932, utf-8, ascii\n"
         "  - mixed encodings: no single encoding reads the whole output right\n"
         "  - BOMs inside it: 1\n"
         "  - files whose LF line ends stay LF: 1\n"
         "  - the existing output is one of the inputs\n"
         "The pack would refuse: 04.txt\n",
         "kolvane-pack: 04.txt is UTF-16 text: joined as it is, its characters would break, so nothing is packed\n"},
        {"ja_JP.UTF-8",
         "01.txt: cp932、6 バイト、CR LF 1・LF 0・CR 0、最後の行は改行で終わる\n"
         "02.txt: utf-8 (BOM 付き)、11 バイト、CR LF 1・LF 0・CR 0、最後の行は改行で終わる\n"
         "  - 先頭の BOM が出力の途中 (このファイルの始まり) に入ります\n"
         "03.txt: ascii、4 バイト、CR LF 0・LF 2・CR 0、最後の行は改行で終わる\n"
         "  - LF だけの改行 2 個は改行と見なされず LF のまま残り、ファイルの末尾に CR LF が付きます\n"
         "04.txt: utf-16le (BOM 付き)、14 バイト、CR LF 1・LF 0・CR 0、最後の行は改行で終わる\n"
         "  - UTF-16 のテキストです。連結すると文字が壊れるため、パックしません\n"
         "alldata.txt: ascii、5 バイト、CR LF 1・LF 0・CR 0、最後の行は改行で終わる\n"
         "  - 出力ファイルそのものです。その内容が自身の末尾にもう一度書き足されます\n"
         "\n"
         "出力 @/alldata.txt に入るもの: cp932, utf-8, ascii\n"
         "  - 文字コードが混在します。一つの文字コードでは全体を正しく読めません\n"
         "  - 途中に入る BOM: 1 個\n"
         "  - LF の改行が LF のまま残るファイル: 1 個\n"
         "  - 既存の出力ファイルも入力の一つです\n"
         "パックは実行されません: 04.txt\n",
         "kolvane-pack: 04.txt は UTF-16 のテキストです。このまま連結すると文字が壊れるため、パックしません\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TempFolder temp;
        fillMixed(temp.root());
        const auto before = snapshot(temp.root());
        RunOptions options;
        options.environment["LANG"] = c.language;
        const RunResult run = runPack({"--check", temp.root().string()}, options);
        std::string out = c.out;
        // The temporary folder is known only at run time, so the table holds an @ in its place.
        // Both expected reports contain exactly one; without it find would return npos and replace
        // would throw.
        out.replace(out.find('@'), 1, temp.root().string());
        // The status is 1 although three files come before the refused one: a check appends
        // nothing, so the 3 of a pack stopped after an append does not arise.
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(snapshot(temp.root()), before);
    }
}

// Status 5 means the pack would run but the report holds a warning; a refusal gives 1 instead. The
// report's wording is not compared here, just the status and standard error.
TEST(CliCheck, ExitsZeroWhenNothingWarnsFiveWhenSomethingDoesOneAsThePackRefuses)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> arguments; // after the folder
        int status;
        std::string err;
    };
    // ASCII beside CP932 does not count as mixed, since CP932 reads both, while UTF-8 beside CP932
    // does. The binary and UTF-16BE contents need the s suffix for their NUL bytes: without it the
    // latter would shrink to its first 4 bytes and lose its line end.
    const std::vector<Case> cases = {
        {"CP932 and ASCII with CR LF", {{"a.txt", kCp932}, {"b.txt", "b\r\n"}}, {}, 0, ""},
        {"UTF-8 beside CP932: mixed", {{"a.txt", kCp932}, {"b.txt", "\xe5\x90\x8d\r\n"}}, {}, 5, ""},
        {"no last line end: told, no warning", {{"a.txt", "a"}}, {}, 0, ""},
        {"binary", {{"a.txt", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s}}, {}, 5, ""},
        {"UTF-16BE without a BOM", {{"a.txt", "\x30\x0c\x4e\x86\x00\x0d\x00\x0a"s}}, {}, 1,
         "kolvane-pack: a.txt は UTF-16 のテキストです。このまま連結すると文字が壊れるため、パックしません\n"},
        {"no matching file: the pack's own refusal", {{"a.txt", "a"}}, {"csv"}, 1,
         "kolvane-pack: このフォルダ内に指定の拡張子を持ったファイルが見つかりません: @/*.csv\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        for (const auto& [name, bytes] : c.files)
            writeFile(temp.root() / name, bytes);
        // The extra arguments go after the folder because the extension is the second positional
        // argument: "csv" makes the check look for *.csv in a folder that holds just a.txt.
        std::vector<std::string> arguments{"--check", temp.root().string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult run = runPack(arguments);
        std::string err = c.err;
        // Most of the expected messages name no folder, so a missing @ is normal here and must not
        // reach replace.
        if (const std::size_t at = err.find('@'); at != std::string::npos)
            err.replace(at, 1, temp.root().string());
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.err, err);
    }
}

TEST(CliCheck, JsonIsOneObjectWithNamesThatAreNoUtf8GivenAsBytes)
{
    TempFolder temp;
    // The tie is what makes the status 5: cp932 is reported as the encoding, with both candidates
    // under "ambiguous". The missing last line end is noted as well, but the case with the single
    // byte "a" above shows that it alone leaves the status at 0.
    writeFile(temp.root() / "caf\xe9.txt", "\xe0\xa1"); // 燹 in EUC-JP, 爍 in CP932: a tie
    // An empty file has the encoding "empty", which stays out of the summary's list, so "mixed"
    // remains false. The quotes in its name check the JSON escaping.
    writeFile(temp.root() / "b\"1\".txt", "");
    const RunResult run = runPack({"--check", "--json", temp.root().string()});
    const std::string folder = temp.root().string() + "/";
    EXPECT_EQ(run.exitStatus, 5);
    // The byte e9 is not valid UTF-8 here, so "name" shows it as a backslash followed by xe9, and
    // "name_bytes" adds the exact name in hex, 636166e92e747874. The other name is valid and gets
    // no such field.
    EXPECT_EQ(run.out,
              "{\"folder\":\"" + folder + "\",\"extension\":\"txt\",\"output\":\"" + folder +
                  "alldata.txt\",\"files\":["
                  "{\"name\":\"b\\\"1\\\".txt\",\"encoding\":\"empty\",\"bom\":false,\"bytes\":0,\"crlf\":0,\"lf\":0,"
                  "\"cr\":0,\"last_line_ends\":false,\"refused\":false,\"notes\":[]},"
                  "{\"name\":\"caf\\\\xe9.txt\",\"name_bytes\":\"636166e92e747874\",\"encoding\":\"cp932\","
                  "\"ambiguous\":[\"cp932\",\"euc-jp\"],\"bom\":false,\"bytes\":2,\"crlf\":0,\"lf\":0,\"cr\":0,"
                  "\"last_line_ends\":false,\"refused\":false,\"notes\":[\"cp932-or-euc-jp\",\"last-line-gains-crlf\"]}"
                  "],\"summary\":{\"encodings\":[\"cp932\"],\"mixed\":false,\"refused\":[],\"warnings\":true}}\n");
    EXPECT_EQ(run.err, "");
}

TEST(CliCheck, UsageErrors)
{
    // A folder is given in both lists, so a missing one cannot be the cause of status 2: --json
    // without --check, and --check together with --list, are wrong in themselves.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--json", "."}, std::vector<std::string>{"--check", "--list", "."}}) {
        const RunResult run = runPack(arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
} // namespace kolvane::test
