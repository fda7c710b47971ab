/*
 * Holds the main window's content as constant tables, one row for each control and one for each
 * separator line, and hands it out by reference or as string views. A control's row is found by
 * using its enum value as the index, which a compile-time check guards. The tab order is the one
 * thing worked out at run time, by sorting a copy of the rows.
 */
#include "app/WindowContent.h"

#include <algorithm>

namespace kolvane {
namespace {

using C = WindowContent::Control;
using K = WindowContent::Kind;
using R = WindowContent::Role;
using F = WindowContent::Font;
using Line = WindowContent::LineColour;

constexpr std::string_view kTitle = "こるばーね";
constexpr std::string_view kGothicFace = "ＭＳ ゴシック";
constexpr std::string_view kInstruction =
    "パックしたいテキストファイルのフォルダと拡張子を入力して、「こるばーね」ボタンをクリックして下さい";
constexpr std::string_view kFolderRow = "フォルダ";
constexpr std::string_view kExtensionRow = "拡張子";
constexpr std::string_view kBrowseTip = "登録するフォルダを参照する";
constexpr std::string_view kNone;

// Named because the list's size in its row is derived from them: 562 - 6 - 410 = 146 wide and 209
// - 3 - 5 = 201 high.
constexpr int kListLeft = 410;
constexpr int kListTop = 5;

// Rows: control, name, kind, rectangle, caption, tooltip, access key, role,
// font, tab index, shown, enabled, wraps, accessible name.
constexpr std::array<WindowContent::ControlDescription, WindowContent::kControlCount> kControls{{
    {C::L2, "L(2)", K::Label, {5, 5, 396, 31}, kInstruction, kNone, 0, R::None, F::Gothic, 8, true, true, true,
     kInstruction},
    {C::L0, "L(0)", K::Label, {5, 55, 66, 16}, kFolderRow, kNone, 0, R::None, F::Gothic, 0, true, true, false,
     kFolderRow},
    {C::FolSet, "FolSet", K::PictureButton, {80, 50, 26, 26}, kNone, kBrowseTip, 0, R::None, F::Gothic, 1, true, true,
     false, kBrowseTip},
    {C::PackFolder, "PackFolder", K::TextField, {105, 50, 281, 26}, kNone, "登録するフォルダを書いてください", 0,
     R::None, F::Gothic, 2, true, false, false, kFolderRow},
    {C::L1, "L(1)", K::Label, {5, 90, 66, 16}, kExtensionRow, kNone, 0, R::None, F::Gothic, 7, true, true, false,
     kExtensionRow},
    {C::Viewpattern, "Viewpattern", K::TextField, {80, 85, 86, 26}, "txt", kNone, 0, R::None, F::Gothic, 6, true, true,
     false, kExtensionRow},
    {C::re_select, "re_select", K::PushButton, {165, 85, 116, 26}, "更新＞ (&R)", kNone, 'R', R::None, F::Dialog, 9,
     true, true, false, "更新＞ (R)"},
    // From x = 410 to the client area's right edge less 6, from y = 5 to 3 above its bottom.
    {C::Fileview, "Fileview", K::FileList,
     {kListLeft, kListTop, WindowContent::kClientWidth - 6 - kListLeft, WindowContent::kClientHeight - 3 - kListTop},
     kNone, kNone, 0, R::None, F::Gothic, 5, false, true, false, "パックするファイル"},
    {C::SetupGo, "SetupGo", K::PushButton, {180, 170, 126, 31}, "こるばーね(&P)", "この設定で完了", 'P', R::Default,
     F::Gothic, 3, true, true, false, "こるばーね(P)"},
    {C::SetupC, "SetupC", K::PushButton, {305, 170, 96, 31}, "終了(&X)", "キャンセルして戻る", 'X', R::Cancel,
     F::Gothic, 4, true, true, false, "終了(X)"},
}};

// Etched separators: a dark line with a white one right below it.
constexpr std::array<WindowContent::LineDescription, WindowContent::kLineCount> kLines{{
    {"bLine(0)", 81, Line::White},
    {"bLine(1)", 80, Line::Grey},
    {"bLine(2)", 46, Line::White},
    {"bLine(3)", 45, Line::InactiveTitleBar},
    {"bLine(4)", 115, Line::Grey},
    {"bLine(5)", 116, Line::White},
}};

// Checks that each row stands at the index of its enum value: Fileview has the value 7, so it must
// be row 7. A row left out at the end would be filled with zeros, read as L2 and fail as well.
constexpr bool inRowOrder()
{
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (static_cast<std::size_t>(kControls[i].control) != i)
            return false;
    }
    return true;
}
// Moving a row without moving its enumerator, or the other way round, stops the build instead of
// giving a control another one's texts and place. Tab indexes are not checked here.
static_assert(inRowOrder(), "control(c) indexes kControls by c");

} // namespace

// The view points into a string literal and stays valid for the whole run, as do the other texts
// handed out here.
std::string_view WindowContent::title()
{
    return kTitle;
}

std::string_view WindowContent::gothicFace()
{
    return kGothicFace;
}

std::string_view WindowContent::lineAccessibleName()
{
    return "区切り線";
}

const std::array<WindowContent::ControlDescription, WindowContent::kControlCount>& WindowContent::controls()
{
    return kControls;
}

// A plain index without a search or a range check, so the argument must be one of the named
// enumerators.
const WindowContent::ControlDescription& WindowContent::control(Control control)
{
    return kControls[static_cast<std::size_t>(control)];
}

// The position in the array is the number in the name, so the lines are not sorted by y: bLine(0)
// lies at 81, bLine(1) at 80.
const std::array<WindowContent::LineDescription, WindowContent::kLineCount>& WindowContent::lines()
{
    return kLines;
}

std::array<WindowContent::Control, WindowContent::kControlCount> WindowContent::tabOrder()
{
    // The table is constant and must keep its row order for control(), so a copy is sorted.
    std::array<ControlDescription, kControlCount> sorted = kControls;
    // std::sort does not keep equal elements in order, so tab indexes must be unique. The present
    // ones run from 0 to 9 and give L0, FolSet, PackFolder, SetupGo, SetupC, Fileview,
    // Viewpattern, L1, L2, re_select.
    std::sort(sorted.begin(), sorted.end(),
              [](const ControlDescription& a, const ControlDescription& b) { return a.tabIndex < b.tabIndex; });
    std::array<Control, kControlCount> order{};
    // Keeps only the control of each sorted row. Labels stay in the result, so a caller that links
    // focusable controls has to skip them.
    std::transform(sorted.begin(), sorted.end(), order.begin(), [](const ControlDescription& d) { return d.control; });
    return order;
}

} // namespace kolvane
