// Windows names a file as it makes it: a pack killed after it made its output
// and before it recorded which file that was leaves an empty file at the name
// and a record that says the pack was about to make it. Only that file is
// removed; any other file at the name is left as it is, and told.
#include "packing/PackJournalRecord.h"
#include "packing/RefreshCommand.h"
#include "tests/packing/JournalRecords.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

struct UnrecordedCase {
    const char* what;
    bool madeBeforeTheJournal; // the file was made before the journal (and moved to the name since)
    std::string contents;
    bool removed;
};

class UnrecordedOutputTest : public ::testing::TestWithParam<UnrecordedCase> {};

// The record as the pack writes it, durably, before it makes the output.
void writeAboutToMake(const TempFolder& dir)
{
    PackJournalRecord::Record record;
    record.outputName = "alldata.txt";
    record.existed = false;
    JournalRecords::write(dir, record);
}

TEST_P(UnrecordedOutputTest, RemovesOnlyAnEmptyFileMadeAfterTheJournal)
{
    const UnrecordedCase& c = GetParam();
    TempFolder dir;
    FakePackWindow window(dir.folderText());
    window.extension = "none";
    // Apart by more than a tick of the system clock (15.6 ms), which stamps both.
    if (c.madeBeforeTheJournal) {
        dir.write("alldata.txt", c.contents);
        Sleep(50);
        writeAboutToMake(dir);
    } else {
        writeAboutToMake(dir);
        Sleep(50);
        dir.write("alldata.txt", c.contents);
    }

    RefreshCommand::re_select_Click(window);

    const std::string output = dir.file("alldata.txt");
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
    if (c.removed) {
        EXPECT_FALSE(dir.exists("alldata.txt"));
        EXPECT_EQ(window.messages, Names{"前回中断されたパックを元に戻しました: " + output});
        EXPECT_EQ(window.state.notices.outputsLeftAlone(), 0);
    } else {
        EXPECT_EQ(dir.read("alldata.txt"), c.contents);
        EXPECT_EQ(window.messages, Names{"前回中断されたパックを元に戻せません: " + output
                                         + "\nパックの記録がこのファイルに合わないため、そのままにしました\n"
                                         + output + " の 0 バイト目以降は中断されたパックの一部かもしれません"});
        EXPECT_EQ(window.state.notices.outputsLeftAlone(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnrecordedOutputTest,
    ::testing::Values(UnrecordedCase{"EmptyAndMadeAfter", false, "", true},
                      UnrecordedCase{"WrittenToAfter", false, "note\r\n", false},
                      UnrecordedCase{"EmptyAndMadeBefore", true, "", false},
                      UnrecordedCase{"WrittenToAndMadeBefore", true, "note\r\n", false}),
    [](const ::testing::TestParamInfo<UnrecordedCase>& info) { return std::string(info.param.what); });

// Nothing at the name: nothing to do, nothing told, the journal gone.
TEST(UnrecordedOutput, NoFileAtTheNameIsNothingToPutBack)
{
    TempFolder dir;
    FakePackWindow window(dir.folderText());
    window.extension = "none";
    writeAboutToMake(dir);

    RefreshCommand::re_select_Click(window);

    EXPECT_FALSE(dir.exists("alldata.txt"));
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
    EXPECT_EQ(window.messages, Names{});
}

} // namespace
} // namespace kolvane
