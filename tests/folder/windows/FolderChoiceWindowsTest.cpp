// The folder choice with Windows paths: the text ends with "\" exactly once, also
// for names whose Shift_JIS trail byte is 0x5C (表 ソ 能), which a byte test on
// CP932 text would take for a closing separator.
#include "folder/FolderChoice.h"
#include "packing/PackOperation.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/FakeShell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

const std::string kHyou = "\xe8\xa1\xa8"; // 表: 0x95 0x5C in CP932
const std::string kSo = "\xe3\x82\xbd";   // ソ: 0x83 0x5C
const std::string kNou = "\xe8\x83\xbd";  // 能: 0x94 0x5C

struct ChoiceCase {
    const char* name;     // the test's name
    std::string relative; // the confirmed folder under the test's folder ("" for the folder itself)
    bool closingSeparator; // the shell's path already ends with "\"
};

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class FolderChoiceWindows : public testing::TestWithParam<ChoiceCase> {};

// A real folder of that name with one file, chosen, listed and packed.
TEST_P(FolderChoiceWindows, ChoosesListsAndPacksTheFolder)
{
    const ChoiceCase& c = GetParam();
    TempFolder temp;
    const std::string folder = c.relative.empty() ? temp.path() : temp.file(c.relative);
    if (!c.relative.empty())
        temp.makeFolder(c.relative);
    const std::string inside = c.relative.empty() ? "" : c.relative + "\\";
    temp.write(inside + kHyou + ".txt", "1\r\n");
    temp.write(inside + "a.txt", "2");

    FakeShell shell;
    shell.answers = {FakeShell::confirmItem(c.closingSeparator ? folder + "\\" : folder, "d")};
    FakePackWindow window;
    FolderChoice(shell).FolSet_Click(window);

    EXPECT_EQ(window.folder, folder + "\\");
    EXPECT_EQ(window.state.intFolderSet, 1);
    EXPECT_EQ(window.state.fileList.names(), (Names{"a.txt", kHyou + ".txt"}));
    EXPECT_TRUE(window.messages.empty());

    EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(temp.read(inside + "alldata.txt"), "2\r\n1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, FolderChoiceWindows,
    testing::Values(ChoiceCase{"ascii", "notes", false},
                    ChoiceCase{"hyou", kHyou, false},
                    ChoiceCase{"hyou_with_separator", kHyou, true},
                    ChoiceCase{"so_in_nou", kSo + "\\" + kNou, false},
                    ChoiceCase{"ending_in_so", "a" + kSo, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The shell's answers that name no folder, and a drive's root, as texts.
TEST(FolderChoiceWindowsTexts, RootsAndLocationsOutsideTheFileSystem)
{
    struct Case {
        const char* what;
        FakeShell::Answer answer;
        std::string folder;
        std::int16_t flag;
    };
    const Case cases[] = {
        {"a drive's root keeps its one separator", FakeShell::confirmItem("Z:\\", "Z:"), "Z:\\", 1},
        {"My Computer has no path: the placeholder", FakeShell::confirmItem("", "マイ コンピュータ"), "\\", 0},
        {"cancelled before any folder: the placeholder", FakeShell::cancel(), "\\", 0},
        {"a path ending in 表 gets its separator", FakeShell::confirmItem("Q:\\" + kHyou, kHyou), "Q:\\" + kHyou + "\\", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeShell shell;
        shell.answers = {c.answer};
        FakePackWindow window;
        FolderChoice(shell).FolSet_Click(window);
        EXPECT_EQ(window.folder, c.folder);
        EXPECT_EQ(window.state.intFolderSet, c.flag);
        EXPECT_TRUE(shell.live.empty());
    }
}

} // namespace
} // namespace kolvane
