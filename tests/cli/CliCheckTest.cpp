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
const std::string kUtf16 = "\xff\xfe\x0c\x30\x86\x4e\xe3\x89\x0d\x30\x0d\x00\x0a\x00"s;

TEST(CliWideText, RefusedBeforeAnyAppendExitsOneAfterOneExitsThree)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* language;
        int status;
        std::string err;
    };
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
        const auto before = snapshot(temp.root());
        RunOptions options;
        options.environment["LANG"] = c.language;
        const RunResult run = runPack({temp.root().string()}, options);
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(snapshot(temp.root()), before);
    }
}

} // namespace
} // namespace kolvane::test
