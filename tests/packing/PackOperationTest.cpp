// The pack on any platform's files: the order and the bytes of the blocks, the
// checks before anything is read, and an edit or a cancel while it runs.
#include "packing/PackWording.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/files/PathStyle.h"
#include "tests/packing/OutputsBefore.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kolvane {
namespace {

using Events = std::vector<std::string>;
using Names = std::vector<std::string>;

// Every name in the folder, sorted.
Names namesIn(const TempFolder& dir)
{
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.root()))
        names.push_back(TempFolder::utf8(entry.path().filename()));
    // directory_iterator gives entries in no set order, so the names are sorted before a test
    // compares them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of real files, chosen in the window.
class PackOperationTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, and window takes its folder from dir, so
    // dir has to stay above it.
    TempFolder dir;
    // Built from a folder text, the window passes the folder check with extension txt, so a test
    // sets only what it changes.
    FakePackWindow window{dir.folderText()};
};

TEST_F(PackOperationTest, TwoFilesInListOrderWithNothingBetweenTheirBlocks)
{
    // b.txt is made first, so the expected order can only come from the list and not from the
    // order of creation.
    dir.write("b.txt", "3");
    dir.write("a.txt", "1\r\n2\r\n");
    EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
    // The last line of b.txt has no line end and gains "\r\n", while a.txt, which already ends in
    // one, gains no empty line.
    EXPECT_EQ(dir.read("alldata.txt"), "1\r\n2\r\n3\r\n");
    // Each file small enough for one chunk gives one pump and then its select. What a test changes
    // in pump n therefore acts before the nth file is selected. The completion message comes only
    // after the busy cursor is off.
    EXPECT_EQ(window.events, (Events{"refreshed", "busy on", "pump 1", "select 0", "pump 2", "select 1",
                                     "busy off", "message"}));
    EXPECT_EQ(window.messages, Names{"パック完了"});
    EXPECT_TRUE(window.state.strPackBuffer.empty());
    EXPECT_EQ(window.state.intFolderSet, 1);
    EXPECT_EQ(window.extension, "txt");
}

TEST_F(PackOperationTest, SecondPackAppendsASecondCopyWithTheOutputAsAnInput)
{
    dir.write("a.txt", "1\r\n2\r\n");
    dir.write("b.txt", "3");
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    const std::string first = "1\r\n2\r\n3\r\n";
    ASSERT_EQ(dir.read("alldata.txt"), first);

    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    // The output ends in .txt too, so the refresh that starts the second pack lists it between its
    // two sources.
    EXPECT_EQ(window.state.fileList.names(), (Names{"a.txt", "alldata.txt", "b.txt"}));
    // a.txt, then alldata.txt read whole as it is at its turn, then b.txt.
    const std::string afterA = first + "1\r\n2\r\n";
    // Counted in lines: 3 from the first pack and 2 from a.txt make 5, the output's own copy
    // doubles them to 10, and b.txt brings 11.
    EXPECT_EQ(dir.read("alldata.txt"), afterA + afterA + "3\r\n");
}

TEST_F(PackOperationTest, ExistingOutputIsReadInItsPlaceInTheList)
{
    dir.write("alldata.txt", "old\n");
    dir.write("a.txt", "x");
    dir.write("z.txt", "z\r");
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(window.selected, (std::vector<std::size_t>{0, 1, 2}));
    // The "\n" of the old text stays as it is, both in place and when copied. The lone "\r" that
    // ends z.txt becomes one "\r\n", not "\r\r\n".
    EXPECT_EQ(dir.read("alldata.txt"), "old\n" "x\r\n" "old\nx\r\n" "z\r\n");
}

// Matching inputs ignores case, so TXT finds a.txt, but the output name keeps the typed spelling.
TEST_F(PackOperationTest, ExtensionIsUsedAsTypedInTheOutputName)
{
    dir.write("a.txt", "a");
    window.extension = "TXT";
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.TXT"), "a\r\n");
    // Where names fold case, reading alldata.TXT would also succeed for a file stored as
    // alldata.txt, so the stored spelling is checked in the listing. The listing also shows that
    // no journal stays behind.
    EXPECT_EQ(namesIn(dir), (Names{"a.txt", "alldata.TXT"}));
}

TEST_F(PackOperationTest, ChecksInOrderAndARefusalWritesNothing)
{
    dir.write("a.txt", "a");
    const std::string missing = dir.file("gone") + PathStyle::kSeparator;
    struct Case {
        int folderSet;
        std::string folder;
        std::string extension;
        PackOutcome outcome;
        std::string message;
    };
    const std::string folder = dir.folderText();
    const std::string unreadable = "フォルダを開けません: " + missing + "\nファイルまたはフォルダが見つかりません";
    // Most rows have several faults at once, and the outcome shows which check comes first: folder
    // flag, empty extension, forbidden character, unreadable folder, no match. For example, a
    // missing folder with "t:t" is refused for its extension. The flag must be exactly 1, as the
    // row with 2 shows.
    const std::vector<Case> cases = {
        {0, folder, "txt", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {0, folder, "", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {0, "", "", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {2, folder, "txt", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {0, missing, "t/t", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {1, missing, "", PackOutcome::NoExtension, "拡張子を入力して下さい"},
        {1, folder, "", PackOutcome::NoExtension, "拡張子を入力して下さい"},
        {1, missing, "t:t", PackOutcome::BadExtension, "拡張子に使えない文字が含まれています"},
        {1, missing, "txt", PackOutcome::FolderUnreadable, unreadable},
        {1, folder, "csv", PackOutcome::NoMatch,
         "このフォルダ内に指定の拡張子を持ったファイルが見つかりません"},
    };
    for (const Case& c : cases) {
        FakePackWindow w;
        w.state.intFolderSet = static_cast<std::int16_t>(c.folderSet);
        w.folder = c.folder;
        w.extension = c.extension;
        EXPECT_EQ(PackOperation::run(w), c.outcome) << c.folder << " / " << c.extension;
        EXPECT_EQ(w.messages, Names{c.message}) << c.folder << " / " << c.extension;
        // The refresh runs even for a pack that is then refused, but the busy cursor and the pump
        // belong to a pack that has passed every check.
        EXPECT_EQ(w.events, (Events{"refreshed", "message"})) << "no cursor, no pump";
    }
    EXPECT_EQ(namesIn(dir), Names{"a.txt"});
}

TEST_F(PackOperationTest, RefusesEveryCharacterNoFileNameMayHold)
{
    dir.write("a.txt", "a");
    // These characters are refused on every platform, though POSIX itself forbids only the slash
    // among them. The list holds C strings, so a NUL inside an extension cannot be tested here.
    for (const std::string extension : {"t\\t", "t/t", "t:t", "t*", "t?t", "t\"", "t<", "t>", "t|",
                                        "t\tt", "t\x01", "t\x1f", "t\x7f"}) {
        FakePackWindow w(dir.folderText());
        w.extension = extension;
        EXPECT_EQ(PackOperation::run(w), PackOutcome::BadExtension) << extension;
        EXPECT_EQ(w.messages, Names{"拡張子に使えない文字が含まれています"}) << extension;
    }
    EXPECT_EQ(namesIn(dir), Names{"a.txt"});

    // Letters beyond ASCII are fine.
    dir.write("a.テキスト", "a");
    window.extension = "テキスト";
    EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.テキスト"), "a\r\n");
}

TEST_F(PackOperationTest, ExtensionEditedBetweenFilesNamesTheLaterOutputs)
{
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("c.txt", "c");
    window.onPump = [](FakePackWindow& w, int pump) {
        // The extension is read again for each file after its pump, so b.txt already goes to
        // alldata.log. The inputs stay those listed at the start: c.txt is still packed although
        // log is now typed.
        if (pump == 2)
            w.extension = "log";
    };
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.txt"), "a\r\n");
    EXPECT_EQ(dir.read("alldata.log"), "b\r\nc\r\n");
}

// The pack holds the names it started with: a refresh while its events run gives
// the window's list the folder as it is then (before the first append) and
// changes nothing the pack reads.
TEST_F(PackOperationTest, ARefreshDuringThePackLeavesItsNamesAlone)
{
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("c.txt", "c");
    window.onPump = [this](FakePackWindow& w, int pump) {
        if (pump == 1) {
            // d.txt appears while a.txt is at its turn, early enough to be packed if the pack read
            // its names from the window's list.
            dir.write("d.txt", "d");
            RefreshCommand::refresh(w);
        }
    };
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.txt"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(window.state.fileList.names(), (Names{"a.txt", "b.txt", "c.txt", "d.txt"}));
}

// A file larger than one chunk, changed by another program after its first chunk
// was read (at the pause that follows it): one grown is packed as large as it was
// when opened; one cut short fails the pack, which puts the output back.
TEST_F(PackOperationTest, AnInputChangedWhileItIsReadIsPackedAsOpenedOrFailsThePack)
{
    // Three chunks and 100 bytes leave more to read after the first chunk, so the change falls in
    // the middle of the file.
    const std::string big(3 * PackOperation::kChunk + 100, 'x');
    struct Case {
        const char* name;
        bool cut; // else grown
    };
    for (const Case c : {Case{"grown", false}, Case{"cut short", true}}) {
        TempFolder d;
        d.write("a.txt", "a");
        d.write("big.txt", big);
        d.write("alldata.txt", "kept\r\n");
        // The snapshot has to be taken after the files are written and before the pack runs, since
        // it is what the output is compared with.
        const OutputsBefore before(d, {"alldata.txt"});
        FakePackWindow w(d.folderText());
        // a.txt, alldata.txt, big.txt: big.txt's first chunk is in hand at the third pause.
        w.onPump = [&](FakePackWindow&, int pump) {
            if (pump != 3)
                return;
            const std::filesystem::path path = TempFolder::native(d.file("big.txt"));
            // The cut leaves one and a half chunks: the chunk already read was complete, and the
            // shortage shows only in a later read.
            if (c.cut)
                std::filesystem::resize_file(path, PackOperation::kChunk + PackOperation::kChunk / 2);
            else
                d.write("big.txt", big + "more");
        };
        const PackOutcome outcome = PackOperation::run(w);
        if (c.cut) {
            EXPECT_EQ(outcome, PackOutcome::ReadFailed) << c.name;
            EXPECT_EQ(w.messages, Names{PackWording::window().inputUnreadable(
                                      "big.txt", FileResult::failure(FileError::ChangedByOther), "txt")})
                << c.name;
            // By the time the read fails, the blocks of a.txt and of alldata.txt itself have been
            // appended, and both must be gone again.
            before.expectUnchanged();
        } else {
            EXPECT_EQ(outcome, PackOutcome::Done) << c.name;
            // The output holds "kept" and "a", then its own copy of those two lines, then big.txt
            // without the added "more".
            EXPECT_EQ(d.read("alldata.txt"), "kept\r\na\r\nkept\r\na\r\n" + big + "\r\n") << c.name;
        }
    }
}

TEST_F(PackOperationTest, CancelMidwayPutsEveryOutputBack)
{
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("c.txt", "c");
    dir.write("alldata.txt", "kept\r\n");
    // alldata.log does not exist yet, so putting it back means removing the file the pack made.
    const OutputsBefore before(dir, {"alldata.txt", "alldata.log"});
    window.onPump = [](FakePackWindow& w, int pump) {
        // With the output in the list, the turns are a.txt, alldata.txt, b.txt and c.txt. The edit
        // thus comes at alldata.txt's turn, and its block goes to alldata.log as well as b.txt's.
        if (pump == 2)
            w.extension = "log"; // b.txt goes to a new output
        // Pump 4 belongs to c.txt, so the stop comes before index 3 is selected, and the selection
        // ends at 2.
        if (pump == 4)
            w.stop = true;
    };
    EXPECT_EQ(PackOperation::run(window), PackOutcome::Cancelled);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.selected, (std::vector<std::size_t>{0, 1, 2}));
    // A cancel ends with the cursor restored and no message, unlike a finished or refused pack.
    EXPECT_EQ(window.events.back(), "busy off");
    EXPECT_TRUE(window.state.strPackBuffer.empty());
    before.expectUnchanged();
}

// The extension is checked again at each file's turn, not only at the start. A bad one found
// midway gives the same outcome and message as at the start, but the blocks already appended are
// undone.
TEST_F(PackOperationTest, ExtensionEditedMidwayToOneNoOutputMayHave)
{
    struct Case {
        std::string extension;
        PackOutcome outcome;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", PackOutcome::NoExtension, "拡張子を入力して下さい"},
        {"../x", PackOutcome::BadExtension, "拡張子に使えない文字が含まれています"},
        {"t\nt", PackOutcome::BadExtension, "拡張子に使えない文字が含まれています"},
    };
    for (const Case& c : cases) {
        TempFolder d;
        d.write("a.txt", "a");
        d.write("b.txt", "b");
        const OutputsBefore before(d, {"alldata.txt"});
        FakePackWindow w(d.folderText());
        w.onPump = [&c](FakePackWindow& win, int pump) {
            // At pump 2 the block of a.txt is already in alldata.txt, a file this pack made, so
            // the refusal has something to take back.
            if (pump == 2)
                win.extension = c.extension;
        };
        EXPECT_EQ(PackOperation::run(w), c.outcome);
        EXPECT_EQ(w.messages, Names{c.message});
        // The event before last is compared because the refusal's message follows it: the busy
        // cursor must be off before the user is told.
        EXPECT_EQ(w.events[w.events.size() - 2], "busy off");
        before.expectUnchanged();
    }
}

} // namespace
} // namespace kolvane
