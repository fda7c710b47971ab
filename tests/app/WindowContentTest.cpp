// The window's content against the values the window must have: every
// control's rectangle, texts, access key, role, font and start state, the six
// lines, the title, the client area and the fonts.
#include "app/WindowContent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace kolvane {
namespace {

using C = WindowContent::Control;
using K = WindowContent::Kind;
using R = WindowContent::Role;
using F = WindowContent::Font;

// One row of the expected table. The fields follow the order of the initialisers below, so a field
// moved here must move in every row too.
struct Expected {
    C control;
    const char* name;
    K kind;
    // Left, top, width and height in that order, not two corners.
    WindowContent::Rect rect;
    const char* caption;
    const char* tooltip;
    // 0 for a control without an access key; otherwise the capital letter exactly as the caption
    // has it after its ampersand.
    char accessKey;
    R role;
    F font;
    // Both describe the start only: the file list alone begins hidden, and the folder field alone
    // begins disabled.
    bool shown;
    bool enabled;
};

// The rows stand in the order of WindowContent::controls(), since the test below pairs them by
// index. A control added or moved there needs the same change here.
const Expected kExpected[] = {
    {C::L2, "L(2)", K::Label, {5, 5, 396, 31},
     "パックしたいテキストファイルのフォルダと拡張子を入力して、「こるばーね」ボタンをクリックして下さい", "", 0,
     R::None, F::Gothic, true, true},
    {C::L0, "L(0)", K::Label, {5, 55, 66, 16}, "フォルダ", "", 0, R::None, F::Gothic, true, true},
    {C::FolSet, "FolSet", K::PictureButton, {80, 50, 26, 26}, "", "登録するフォルダを参照する", 0, R::None, F::Gothic,
     true, true},
    {C::PackFolder, "PackFolder", K::TextField, {105, 50, 281, 26}, "", "登録するフォルダを書いてください", 0, R::None,
     F::Gothic, true, false},
    {C::L1, "L(1)", K::Label, {5, 90, 66, 16}, "拡張子", "", 0, R::None, F::Gothic, true, true},
    {C::Viewpattern, "Viewpattern", K::TextField, {80, 85, 86, 26}, "txt", "", 0, R::None, F::Gothic, true, true},
    {C::re_select, "re_select", K::PushButton, {165, 85, 116, 26}, "更新＞ (&R)", "", 'R', R::None, F::Dialog, true,
     true},
    {C::Fileview, "Fileview", K::FileList, {410, 5, 146, 201}, "", "", 0, R::None, F::Gothic, false, true},
    {C::SetupGo, "SetupGo", K::PushButton, {180, 170, 126, 31}, "こるばーね(&P)", "この設定で完了", 'P', R::Default,
     F::Gothic, true, true},
    {C::SetupC, "SetupC", K::PushButton, {305, 170, 96, 31}, "終了(&X)", "キャンセルして戻る", 'X', R::Cancel,
     F::Gothic, true, true},
};

TEST(WindowContent, EveryControlAsTheWindowMustShowIt)
{
    // An assertion that stops the test, because the loop indexes controls() up to the size of this
    // table.
    ASSERT_EQ(WindowContent::controls().size(), std::size(kExpected));
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        const Expected& want = kExpected[i];
        const WindowContent::ControlDescription& got = WindowContent::controls()[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.control, want.control);
        // Compares addresses, not contents: looking a control up by its enumerator must give the
        // very entry in controls(), not a copy or another one with equal values.
        EXPECT_EQ(&WindowContent::control(want.control), &got);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.rect.left, want.rect.left);
        EXPECT_EQ(got.rect.top, want.rect.top);
        EXPECT_EQ(got.rect.width, want.rect.width);
        EXPECT_EQ(got.rect.height, want.rect.height);
        EXPECT_EQ(got.caption, want.caption);
        EXPECT_EQ(got.tooltip, want.tooltip);
        EXPECT_EQ(got.accessKey, want.accessKey);
        EXPECT_EQ(got.role, want.role);
        EXPECT_EQ(got.font, want.font);
        EXPECT_EQ(got.shownAtStart, want.shown);
        EXPECT_EQ(got.enabledAtStart, want.enabled);
        // Only the instruction breaks into lines.
        EXPECT_EQ(got.wraps, want.control == C::L2);
    }
}

// The ampersand marks the access key: the letter after it, in the one caption
// that holds it; a screen reader reads the caption without it.
TEST(WindowContent, AccessKeysAreTheMarkedLettersOfTheirCaptions)
{
    // Checks both directions: a control without a key has no ampersand in its caption, and one
    // with a key has exactly one.
    for (const WindowContent::ControlDescription& d : WindowContent::controls()) {
        SCOPED_TRACE(std::string(d.name));
        const std::size_t mark = d.caption.find('&');
        if (d.accessKey == 0) {
            EXPECT_EQ(mark, std::string_view::npos);
            continue;
        }
        // These two stop the test on failure, since the lines after them use the position to index
        // and to erase. The second also refuses an ampersand that ends the caption.
        ASSERT_NE(mark, std::string_view::npos);
        ASSERT_LT(mark + 1, d.caption.size());
        EXPECT_EQ(d.caption[mark + 1], d.accessKey);
        // A second ampersand would be left in the spoken text, as only the first is erased below.
        EXPECT_EQ(d.caption.find('&', mark + 1), std::string_view::npos);
        std::string spoken(d.caption);
        // Only the mark goes and the letter stays: "終了(&X)" is spoken as "終了(X)".
        spoken.erase(mark, 1);
        EXPECT_EQ(d.accessibleName, spoken);
    }
}

TEST(WindowContent, EveryControlHasANameAScreenReaderReads)
{
    // In the order of controls(). A control with a caption is named by it, less the ampersand. The
    // others get their name elsewhere: the picture button from its tooltip, the two text fields
    // from the label of their row, even though one starts with the text "txt", and the file list
    // from a text of its own.
    const std::string_view expected[] = {
        "パックしたいテキストファイルのフォルダと拡張子を入力して、「こるばーね」ボタンをクリックして下さい",
        "フォルダ",
        "登録するフォルダを参照する",
        "フォルダ", // the folder field by the label of its row
        "拡張子",
        "拡張子",
        "更新＞ (R)",
        "パックするファイル",
        "こるばーね(P)",
        "終了(X)",
    };
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(WindowContent::controls()[i].accessibleName, expected[i]) << WindowContent::controls()[i].name;
    // The separator lines are not in controls(); they share this one name.
    EXPECT_EQ(WindowContent::lineAccessibleName(), "区切り線");
}

TEST(WindowContent, TabOrderByPosition)
{
    // The labels take places in the order as well, and it does not follow the rows on screen: the
    // extension field comes after both bottom buttons and the file list.
    const C expected[] = {C::L0,       C::FolSet,      C::PackFolder, C::SetupGo, C::SetupC,
                          C::Fileview, C::Viewpattern, C::L1,         C::L2,      C::re_select};
    const auto order = WindowContent::tabOrder();
    ASSERT_EQ(order.size(), std::size(expected));
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], expected[i]) << i;
        // The order and the stored index must agree, counting from 0: Viewpattern, seventh in the
        // list, has tabIndex 6.
        EXPECT_EQ(WindowContent::control(order[i]).tabIndex, static_cast<int>(i));
    }
}

// Three neighbours share one pixel column; the list stands right of everything
// else, 6 pixels short of the right edge and 3 of the bottom.
TEST(WindowContent, ClientAreaNeighboursAndTheList)
{
    EXPECT_EQ(WindowContent::kClientWidth, 562);
    EXPECT_EQ(WindowContent::kClientHeight, 209);
    // The last pixel column a control covers, hence the - 1: FolSet starts at 80 and is 26 wide,
    // so it covers 80 to 105.
    const auto right = [](C c) {
        const WindowContent::Rect& r = WindowContent::control(c).rect;
        return r.left + r.width - 1;
    };
    // Equality means an overlap of one column, not a gap: PackFolder also starts at 105. The other
    // two pairs meet at 165 and 305.
    EXPECT_EQ(right(C::FolSet), WindowContent::control(C::PackFolder).rect.left);
    EXPECT_EQ(right(C::Viewpattern), WindowContent::control(C::re_select).rect.left);
    EXPECT_EQ(right(C::SetupGo), WindowContent::control(C::SetupC).rect.left);

    const WindowContent::Rect& list = WindowContent::control(C::Fileview).rect;
    // 410 + 146 = 556 = 562 - 6, and below 5 + 201 = 206 = 209 - 3. Changing the client size means
    // moving or resizing the list with it.
    EXPECT_EQ(list.left + list.width, WindowContent::kClientWidth - 6);
    EXPECT_EQ(list.top + list.height, WindowContent::kClientHeight - 3);
    for (const WindowContent::ControlDescription& d : WindowContent::controls()) {
        if (d.control != C::Fileview) {
            // The widest reach is that of the instruction and the exit button, both ending at 401,
            // which leaves the list's 410 clear.
            EXPECT_LT(d.rect.left + d.rect.width, list.left) << d.name;
        }
    }
    EXPECT_LT(WindowContent::kLineLeft + WindowContent::kLineWidth, list.left);
}

TEST(WindowContent, SixLinesFormThreeEtchedSeparators)
{
    using L = WindowContent::LineColour;
    // Listed by the index in the name, not from top to bottom. Sorted by y they pair up as 45 and
    // 46, 80 and 81, 115 and 116: a darker line with a white one directly beneath it, which gives
    // the etched look.
    const struct {
        const char* name;
        int y;
        L colour;
    } expected[] = {
        {"bLine(0)", 81, L::White}, {"bLine(1)", 80, L::Grey},   {"bLine(2)", 46, L::White},
        {"bLine(3)", 45, L::InactiveTitleBar}, {"bLine(4)", 115, L::Grey}, {"bLine(5)", 116, L::White},
    };
    ASSERT_EQ(WindowContent::lines().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const WindowContent::LineDescription& line = WindowContent::lines()[i];
        EXPECT_EQ(line.name, expected[i].name);
        EXPECT_EQ(line.y, expected[i].y) << line.name;
        EXPECT_EQ(line.colour, expected[i].colour) << line.name;
    }
    // Every line has the same left edge and width, so these are constants and not part of a line's
    // description.
    EXPECT_EQ(WindowContent::kLineLeft, 0);
    EXPECT_EQ(WindowContent::kLineWidth, 400);
}

TEST(WindowContent, TitleAndFonts)
{
    EXPECT_EQ(WindowContent::title(), "こるばーね");
    // The face name is compared exactly, with its full-width letters; a half-width spelling would
    // fail.
    EXPECT_EQ(WindowContent::gothicFace(), "ＭＳ ゴシック");
    EXPECT_EQ(WindowContent::kGothicPoints, 9);
    EXPECT_EQ(WindowContent::kGothicWeight, 400);
    EXPECT_EQ(WindowContent::kGothicCharSet, 128);
}

} // namespace
} // namespace kolvane
