// Putting back an interrupted pack from its journal: only bytes provably the
// pack's own are taken away, and nothing that is not a journal of ours is touched.
#include "packing/PackJournal.h"
#include "packing/PackJournalRecord.h"
#include "packing/PackOperation.h"
#include "packing/PackWording.h"
#include "packing/RefreshCommand.h"
#include "platform/files/OutputFile.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using Names = std::vector<std::string>;

const std::string kOld = "kept\r\n";
const std::string kPacked = "a\r\nb\r\n";

struct Case {
    const char* what;
    bool existed;
    std::optional<PackJournalRecord::Append> lastAppend; // none: the record of it was torn
    std::string after;                            // the output when the next refresh comes
    bool replaced;                                // another file was put at the output's name
    std::optional<std::string> expected;          // the output after it; none: gone
    const char* notice;                           // "recovered", "notUndone" or ""
};

// The killed pack had appended kPacked to kOld (or to a file it made) in two
// appends, "a\r\n" then "b\r\n", and recorded the second before writing it.
class PackRecoveryTest : public ::testing::TestWithParam<Case> {};

TEST_P(PackRecoveryTest, CutsOnlyWhatThePackWrote)
{
    const Case& c = GetParam();
    TempFolder dir;
    FakePackWindow window;
    window.folder = dir.folderText();
    window.extension = "none";
    window.state.intFolderSet = 1;
    const std::string old = c.existed ? kOld : "";
    dir.write("alldata.txt", old);
    const FileResultOr<FileState> looked = OutputFile::state(dir.file("alldata.txt"));
    ASSERT_TRUE(looked.ok());
    const FileState before = *looked;
    PackJournalRecord::Record record;
    record.outputName = "alldata.txt";
    record.existed = c.existed;
    record.identity = before.identity;
    record.size = old.size();
    record.lastAppend = c.lastAppend;
    std::string journal = PackJournalRecord::encode(record);
    if (!c.lastAppend)
        journal[journal.size() - 30] = journal[journal.size() - 30] == '0' ? '1' : '0';
    dir.write("alldata-journal-txt", journal);
    if (c.replaced) {
        // Kept aside, so that the new file cannot take over its identity.
        std::filesystem::rename(TempFolder::native(dir.file("alldata.txt")), TempFolder::native(dir.file("aside")));
        dir.write("alldata.txt", c.after);
    } else {
        // Written in place, so that it stays the file recorded.
        std::filesystem::resize_file(TempFolder::native(dir.file("alldata.txt")), 0);
        dir.write("alldata.txt", c.after);
        const FileResultOr<FileState> now = OutputFile::state(dir.file("alldata.txt"));
        ASSERT_TRUE(now.ok());
        ASSERT_EQ(now->identity, before.identity);
    }

    RefreshCommand::re_select_Click(window);
    if (c.expected) {
        EXPECT_EQ(dir.read("alldata.txt"), *c.expected);
    } else {
        EXPECT_FALSE(dir.exists("alldata.txt"));
    }
    EXPECT_FALSE(dir.exists("alldata-journal-txt"));
    const std::string output = dir.file("alldata.txt");
    const std::string notice = c.notice;
    if (notice == "recovered")
        EXPECT_EQ(window.messages, Names{"前回中断されたパックを元に戻しました: " + output});
    else if (notice == "notUndone")
        EXPECT_EQ(window.messages, Names{"前回中断されたパックを元に戻せません: " + output
                                         + "\n別のプログラムがファイルを変更したため、そのままにしました"});
    else
        EXPECT_EQ(window.messages, Names{});
}

const std::uint64_t kA = kOld.size() + 3; // where the second append starts over kOld
const std::string kNote = "note\n";
// An append of three pages and a bit.
const std::string kBig = [] {
    std::string text;
    for (int line = 0; text.size() < 3 * 4096 + 100; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Journals, PackRecoveryTest,
    ::testing::Values(
        // No write of the pack stops inside a page: someone else's byte.
        Case{"InsideItOffAPageEnd", true, PackJournalRecord::appendOf(kA, "b\r\n"), kOld + "a\r\nb", false, kOld + "a\r\nb",
             "notUndone"},
        Case{"AtItsStart", true, PackJournalRecord::appendOf(kA, "b\r\n"), kOld + "a\r\n", false, kOld, "recovered"},
        Case{"AtItsEnd", true, PackJournalRecord::appendOf(kA, "b\r\n"), kOld + kPacked, false, kOld, "recovered"},
        Case{"ANoteAppendedAfter", true, PackJournalRecord::appendOf(kA, "b\r\n"), kOld + kPacked + kNote, false,
             kOld + kPacked + kNote, "notUndone"},
        Case{"ANoteWhereItsBytesWouldBe", true, PackJournalRecord::appendOf(kA, "b\r\n"), kOld + "a\r\nn", false,
             kOld + "a\r\nn", "notUndone"},
        Case{"ANoteOfItsLengthWhereItsBytesWouldBe", true, PackJournalRecord::appendOf(kA, "b\r\n"), kOld + "a\r\nnb\n",
             false, kOld + "a\r\nnb\n", "notUndone"},
        Case{"CutAtAPageEnd", true, PackJournalRecord::appendOf(kA, kBig), kOld + "a\r\n" + kBig.substr(0, 4096 - kA), false,
             kOld, "recovered"},
        Case{"CutAtAPageEndThenANote", true, PackJournalRecord::appendOf(kA, kBig),
             kOld + "a\r\n" + kBig.substr(0, 4096 - kA) + kNote, false, kOld + "a\r\n" + kBig.substr(0, 4096 - kA) + kNote,
             "notUndone"},
        Case{"CutShortByAnother", true, PackJournalRecord::appendOf(kA, "b\r\n"), kOld + "a", false, kOld + "a", "notUndone"},
        Case{"NothingAppendedYet", true, PackJournalRecord::appendOf(6, "a\r\n"), kOld, false, kOld, ""},
        Case{"RewrittenShorter", true, PackJournalRecord::appendOf(6, "a\r\n"), "k", false, "k", "notUndone"},
        Case{"TornRecord", true, std::nullopt, kOld + kPacked, false, kOld + kPacked, "notUndone"},
        Case{"ReplacedByAnotherFile", true, PackJournalRecord::appendOf(kA, "b\r\n"), kOld + kPacked, true,
             kOld + kPacked, "notUndone"},
        Case{"MadeByThePack", false, PackJournalRecord::appendOf(3, "b\r\n"), kPacked, false, std::nullopt, "recovered"},
        Case{"MadeAndNeverWritten", false, std::nullopt, "", false, std::nullopt, "recovered"},
        Case{"MadeAndRewrittenInPlaceByTheUser", false, PackJournalRecord::appendOf(3, "b\r\n"), std::string(200, 'u'), false,
             std::string(200, 'u'), "notUndone"},
        Case{"MadeThenReplaced", false, PackJournalRecord::appendOf(3, "b\r\n"), "theirs", true, "theirs", ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// A file at a journal's name that we did not write is someone's: never removed,
// never read past the bound, told once as a name the pack leaves alone, and all
// such names of one refresh together in one notice.
TEST(PackRecovery, AFileThatIsNoJournalOfOursIsLeftAloneAndToldOnce)
{
    TempFolder dir;
    FakePackWindow window;
    window.folder = dir.folderText();
    window.extension = "txt";
    window.state.intFolderSet = 1;
    dir.write("a.txt", "a");
    dir.write("alldata-journal-notes", "notes\n");
    dir.write("alldata-journal-md", "kolvane-journal" + std::string(PackJournalRecord::kSizeLimit, ' '));
    dir.write("alldata-journal-x", "");
    std::filesystem::resize_file(TempFolder::native(dir.file("alldata-journal-x")), PackJournalRecord::kSizeLimit + 1);
    for (int refresh = 0; refresh < 2; ++refresh)
        RefreshCommand::re_select_Click(window);
    EXPECT_EQ(dir.read("alldata-journal-notes"), "notes\n");
    EXPECT_TRUE(dir.exists("alldata-journal-md"));
    const std::string leftAlone = "パックの記録ではないファイルなので、そのままにします: ";
    EXPECT_EQ(window.messages, Names{leftAlone + dir.file("alldata-journal-md") + "\n" + leftAlone
                                     + dir.file("alldata-journal-notes") + "\n" + leftAlone
                                     + dir.file("alldata-journal-x")});
    EXPECT_TRUE(dir.exists("alldata-journal-x"));
    EXPECT_EQ(window.state.fileList.names(), Names{"a.txt"});
}

// A file at the pack's own journal name that it may not use refuses the pack,
// naming the journal and the reason, with nothing written.
TEST(PackRecovery, AJournalNameThePackMayNotUseRefusesIt)
{
    struct Refusal {
        const char* what;
        std::string reason;
    };
    for (const Refusal& c : {Refusal{"folder", "フォルダです"}, Refusal{"notes", "パックの記録ではありません"}}) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        FakePackWindow window;
        window.folder = dir.folderText();
        window.state.intFolderSet = 1;
        dir.write("a.txt", "a");
        dir.write("alldata.txt", kOld);
        if (std::string(c.what) == "folder")
            dir.makeFolder("alldata-journal-txt");
        else
            dir.write("alldata-journal-txt", "my notes\n");
        EXPECT_EQ(PackOperation::run(window), PackOutcome::JournalUnusable);
        ASSERT_FALSE(window.messages.empty());
        EXPECT_EQ(window.messages.back(),
                  "パックの記録ファイルを使えません: " + dir.file("alldata-journal-txt") + "\n" + c.reason);
        EXPECT_EQ(dir.read("alldata.txt"), kOld);
        if (std::string(c.what) == "notes") {
            EXPECT_EQ(dir.read("alldata-journal-txt"), "my notes\n");
        }
    }
}

// A file at the pack's own journal name that is no journal of ours is told once
// per pack: in the refusal that names it, or, where the pack is refused before it
// reaches its journal, as a name left alone; and a refresh after a refusal that
// named it tells it no more.
TEST(PackRecovery, AFileAtThePacksOwnJournalNameIsToldOncePerPack)
{
    struct Told {
        const char* what;
        bool matchingFile;
        PackOutcome outcome;
    };
    for (const Told& c : {Told{"refused at its journal", true, PackOutcome::JournalUnusable},
                          Told{"no matching file", false, PackOutcome::NoMatch}}) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        FakePackWindow window(dir.folderText());
        window.extension = "notes";
        dir.write("a.txt", "a");
        if (c.matchingFile)
            dir.write("b.notes", "b");
        dir.write("alldata-journal-notes", "my notes\n");
        const std::string path = dir.file("alldata-journal-notes");
        const std::string told = c.matchingFile
            ? "パックの記録ファイルを使えません: " + path + "\nパックの記録ではありません"
            : "パックの記録ではないファイルなので、そのままにします: " + path;
        const std::string refusal = c.matchingFile ? told : PackWording::window().noMatch();

        EXPECT_EQ(PackOperation::run(window), c.outcome);
        EXPECT_EQ(window.messages, (c.matchingFile ? Names{refusal} : Names{told, refusal}));
        window.messages.clear();
        RefreshCommand::re_select_Click(window);
        EXPECT_EQ(window.messages, Names{});
        EXPECT_EQ(PackOperation::run(window), c.outcome);
        EXPECT_EQ(window.messages, Names{refusal});
        EXPECT_EQ(dir.read("alldata-journal-notes"), "my notes\n");
        EXPECT_FALSE(dir.exists("alldata.notes"));
    }
}

} // namespace
} // namespace kolvane
