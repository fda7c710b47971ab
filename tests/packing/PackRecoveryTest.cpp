// Putting back an interrupted pack from its journal: only bytes provably the
// pack's own are taken away, and nothing that is not a journal of ours is touched.
#include "packing/PackJournal.h"
#include "packing/PackJournalRecord.h"
#include "packing/PackOperation.h"
#include "packing/PackWording.h"
#include "packing/RefreshCommand.h"
#include "platform/files/OutputFile.h"
#include "tests/packing/JournalRecords.h"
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
    std::string packed;    // what the killed pack was appending, all its chunks
    std::size_t chunk;     // where in packed the chunk under way starts; it ends with packed
    std::optional<JournalRecords::Field> torn; // the record torn there (a power cut)
    std::string after;     // the output when the next refresh comes
    bool replaced;         // another file was put at the output's name
    std::optional<std::string> expected; // the output after it; none: gone
    const char* notice;    // "recovered", "notUndone" or ""
};

// The killed pack had appended packed[0, chunk) to kOld (or to a file it made)
// and recorded packed[chunk, end) as its chunk under way, before writing it.
class PackRecoveryTest : public ::testing::TestWithParam<Case> {};

TEST_P(PackRecoveryTest, CutsOnlyWhatThePackWrote)
{
    const Case& c = GetParam();
    TempFolder dir;
    FakePackWindow window(dir.folderText());
    window.extension = "none";
    const std::string old = c.existed ? kOld : "";
    dir.write("alldata.txt", old);
    const FileResultOr<FileState> looked = OutputFile::state(dir.file("alldata.txt"));
    ASSERT_TRUE(looked.ok());
    const FileState before = *looked;
    const PackJournalRecord::Record record = JournalRecords::write(
        dir, JournalRecords::cutOff(dir, c.existed, old.size(), c.packed, c.chunk, c.packed.size()));
    if (c.torn)
        JournalRecords::overwrite(dir, JournalRecords::torn(record, *c.torn));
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
                                         + "\n別のプログラムがファイルを変更したため、そのままにしました\n" + output
                                         + " の " + std::to_string(old.size())
                                         + " バイト目以降は中断されたパックの一部かもしれません"});
    else
        EXPECT_EQ(window.messages, Names{});
    EXPECT_EQ(window.state.notices.outputsLeftAlone(), notice == "notUndone" ? 1 : 0);
}

const std::string kNote = "note\n";
// Three pages and a bit, appended after "a\r\n" in one chunk.
const std::string kBig = [] {
    std::string text = "a\r\n";
    for (int line = 0; text.size() < 3 * 4096 + 100; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    return text;
}();
// Where the file ends when a write of kBig's chunk over kOld stops at the first page's end.
const std::string kToPage = kBig.substr(0, 4096 - kOld.size());
// Past the first MiB, read back in more than one piece; the last chunk
// starts after it and the write stopped at a page's end inside it.
const std::string kLong = [] {
    std::string text;
    for (int line = 0; text.size() < 1300 * 1024; ++line)
        text += "row " + std::to_string(line) + "\r\n";
    return text;
}();
const std::size_t kLongChunk = 1024 * 1024 + 100;
const std::string kLongToPage = kLong.substr(0, (kLongChunk + 5000) / 4096 * 4096 - kOld.size());
// A note of a whole page: it ends where a write of the pack could have.
const std::string kPageNote(4096, 'n');
std::string edited(std::string text, std::size_t at)
{
    text[at] = text[at] == 'x' ? 'y' : 'x';
    return text;
}
using Field = JournalRecords::Field;

INSTANTIATE_TEST_SUITE_P(
    Journals, PackRecoveryTest,
    ::testing::Values(
        // No write of the pack stops inside a page: someone else's byte.
        Case{"InsideItOffAPageEnd", true, kPacked, 3, {}, kOld + "a\r\nb", false, kOld + "a\r\nb", "notUndone"},
        Case{"AtItsStart", true, kPacked, 3, {}, kOld + "a\r\n", false, kOld, "recovered"},
        Case{"AtItsEnd", true, kPacked, 3, {}, kOld + kPacked, false, kOld, "recovered"},
        Case{"ANoteAppendedAfter", true, kPacked, 3, {}, kOld + kPacked + kNote, false, kOld + kPacked + kNote,
             "notUndone"},
        Case{"ANoteWhereItsBytesWouldBe", true, kPacked, 3, {}, kOld + "a\r\nn", false, kOld + "a\r\nn", "notUndone"},
        Case{"ANoteOfItsLengthWhereItsBytesWouldBe", true, kPacked, 3, {}, kOld + "a\r\nnb\n", false,
             kOld + "a\r\nnb\n", "notUndone"},
        Case{"CutAtAPageEnd", true, kBig, 3, {}, kOld + kToPage, false, kOld, "recovered"},
        Case{"CutAtAPageEndThenANote", true, kBig, 3, {}, kOld + kToPage + kNote, false, kOld + kToPage + kNote,
             "notUndone"},
        Case{"CutAtAPageEndPastTheFirstMebibyte", true, kLong, kLongChunk, {}, kOld + kLongToPage, false, kOld,
             "recovered"},
        // A note of a page's length ends where a write of the pack can end.
        Case{"CutAtAPageEndThenAPageLongNote", true, kBig, 3, {}, kOld + kToPage + kPageNote, false,
             kOld + kToPage + kPageNote, "notUndone"},
        // Saved in place by an editor: same file, same length, one byte changed,
        // in the chunk under way or before it.
        Case{"EditedInPlaceInTheChunk", true, kBig, 3, {}, kOld + edited(kBig, 5000), false, kOld + edited(kBig, 5000),
             "notUndone"},
        Case{"EditedInPlaceBeforeTheChunk", true, kBig, 3, {}, kOld + edited(kBig, 1), false, kOld + edited(kBig, 1),
             "notUndone"},
        Case{"MadeThenEditedInPlace", false, kPacked, 3, {}, "a\r\nB\r\n", false, "a\r\nB\r\n", "notUndone"},
        Case{"CutShortByAnother", true, kPacked, 3, {}, kOld + "a", false, kOld + "a", "notUndone"},
        Case{"NothingAppendedYet", true, "a\r\n", 0, {}, kOld, false, kOld, ""},
        Case{"RewrittenShorter", true, "a\r\n", 0, {}, "k", false, "k", "notUndone"},
        Case{"TornChunk", true, kPacked, 3, Field::Chunk, kOld + kPacked, false, kOld + kPacked, "notUndone"},
        Case{"TornPiece", true, kPacked, 3, Field::LastPiece, kOld + kPacked, false, kOld + kPacked, "notUndone"},
        Case{"ReplacedByAnotherFile", true, kPacked, 3, {}, kOld + kPacked, true, kOld + kPacked, "notUndone"},
        Case{"MadeByThePack", false, kPacked, 3, {}, kPacked, false, std::nullopt, "recovered"},
        Case{"MadeAndNeverWritten", false, kPacked, 0, Field::Chunk, "", false, std::nullopt, "recovered"},
        Case{"MadeAndRewrittenInPlaceByTheUser", false, kPacked, 3, {}, std::string(200, 'u'), false,
             std::string(200, 'u'), "notUndone"},
        Case{"MadeThenReplaced", false, kPacked, 3, {}, "theirs", true, "theirs", "notUndone"}),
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
