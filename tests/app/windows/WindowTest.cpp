// The native window, checked from inside Windows: its frame, layout, fonts,
// keyboard, a pack end to end and the ways it closes.
#include "app/WindowContent.h"
#include "app/windows/Resources.h"
#include "platform/shell/windows/WindowsShell.h"
#include "tests/app/windows/WindowHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

namespace kolvane::test {
namespace {

using Control = WindowContent::Control;

// Takes a copy as std::string first, since the description hands out views while the conversion is
// called with an owning string. The result can then be compared directly with window text, which
// is wide.
std::wstring wideText(std::string_view text)
{
    return wide(std::string(text));
}

// Each control of the description, by its dialog identifier and window class.
struct ControlRow {
    Control control;
    int id;
    const wchar_t* windowClass;
};

// The tests walk this table instead of the resource template. The layout test compares its length
// with kControlCount, so a control added to the description without a row here fails there instead
// of going unchecked.
const ControlRow kControls[] = {
    {Control::L2, IDC_L2, L"Static"},
    {Control::L0, IDC_L0, L"Static"},
    {Control::FolSet, IDC_FOLSET, L"Button"},
    {Control::PackFolder, IDC_PACKFOLDER, L"Edit"},
    {Control::L1, IDC_L1, L"Static"},
    {Control::Viewpattern, IDC_VIEWPATTERN, L"Edit"},
    {Control::re_select, IDC_RE_SELECT, L"Button"},
    {Control::Fileview, IDC_FILEVIEW, L"ListBox"},
    {Control::SetupGo, IDC_SETUPGO, L"Button"},
    {Control::SetupC, IDC_SETUPC, L"Button"},
};

// Reads the vertical pixels per inch of the whole screen, the value that point sizes are scaled
// by. A null window means the screen, and the context must be released with the same null window.
int screenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// GetWindowRect answers in screen coordinates. The mapping treats the RECT as two points, top left
// and bottom right, so both corners move into the parent's client area. Right and bottom stay
// exclusive: a control at 10 that is 100 wide ends at 110.
RECT clientRect(HWND parent, HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The font handle stays with the control and must not be deleted here. A control that was never
// given a font answers null; the structure then stays zeroed, and its empty face name fails the
// comparisons in the font test.
LOGFONTW fontOf(HWND window)
{
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

// The process runs at the DPI the test was started for (the registry's setting).
TEST(WindowDpi, ProcessSeesTheDpiItWasStartedFor)
{
    const char* expected = std::getenv("KOLVANE_EXPECT_DPI");
    // Without the variable the expected value is 96, the Windows default of one pixel per 1/96
    // inch.
    EXPECT_EQ(screenDpi(), expected ? std::atoi(expected) : 96);
}

TEST(WindowFrame, FixedDialogFrameOwnedByAHiddenWindowCentredWithIcons)
{
    Harness harness;
    const HWND window = harness.handle();
    ASSERT_TRUE(window);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the masked value is compared with the
    // whole constant. A plain truth test would also pass for a window with a border alone.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    // WS_EX_APPWINDOW would bring back a task-bar button in spite of the owner, and
    // WS_EX_TOOLWINDOW would give the window a small caption.
    EXPECT_FALSE(exStyle & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW));
    EXPECT_EQ(windowText(window), wideText(WindowContent::title()));
    EXPECT_TRUE(IsWindowVisible(window));

    // No task-bar button: owned by a window that is never shown.
    const HWND owner = GetWindow(window, GW_OWNER);
    // Stops here if there is no owner, because IsWindowVisible also answers false for a null
    // handle and the next check would then pass for the wrong reason.
    ASSERT_TRUE(owner);
    EXPECT_FALSE(IsWindowVisible(owner));

    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set first.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT frame{};
    GetWindowRect(window, &frame);
    const RECT& work = monitor.rcWork;
    // Centred means equal margins within the work area, which leaves out the task bar. One pixel
    // of difference is allowed for an odd remainder: 765 spare pixels split into 382 and 383.
    EXPECT_NEAR(frame.left - work.left, work.right - frame.right, 1);
    EXPECT_NEAR(frame.top - work.top, work.bottom - frame.bottom, 1);

    // Each icon must have been loaded at the system's size for its use, not stretched from the
    // other one. The mask is measured because an icon always has one, and its width is the icon's
    // width even when a monochrome mask is twice as high.
    for (const auto& [which, metric] : {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
        ASSERT_TRUE(icon) << "icon " << which;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask{};
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, GetSystemMetrics(metric)) << "icon " << which;
        // GetIconInfo creates new bitmaps that belong to the caller, so they are deleted here. The
        // icon itself came from the window and is left alone.
        DeleteObject(info.hbmMask);
        // A black-and-white icon has no colour bitmap.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
}

TEST(WindowLayout, ClientAreaAndEveryControlInDevicePixels)
{
    Harness harness;
    const HWND window = harness.handle();
    RECT client{};
    GetClientRect(window, &client);
    // The size is written out as numbers here and compared with the description's constants below.
    // A change to the constants alone therefore cannot carry the test along with it.
    EXPECT_EQ(client.right, 562);
    EXPECT_EQ(client.bottom, 209);

    // Compares edges instead of sizes: the description holds a left, top, width and height, while
    // the window gives a right and bottom. Each mismatch is reported on its own, so one failure
    // shows which edges moved.
    const auto expectAt = [&window](HWND control, const WindowContent::Rect& want) {
        const RECT rect = clientRect(window, control);
        EXPECT_EQ(rect.left, want.left);
        EXPECT_EQ(rect.top, want.top);
        EXPECT_EQ(rect.right, want.left + want.width);
        EXPECT_EQ(rect.bottom, want.top + want.height);
    };
    EXPECT_EQ(client.right, WindowContent::kClientWidth);
    EXPECT_EQ(client.bottom, WindowContent::kClientHeight);
    // Asserted before the loop, since a missing row would leave a control silently unchecked.
    ASSERT_EQ(std::size(kControls), WindowContent::kControlCount);
    for (const ControlRow& row : kControls) {
        const WindowContent::ControlDescription& d = WindowContent::control(row.control);
        SCOPED_TRACE(std::string(d.name));
        const HWND control = harness.item(row.id);
        ASSERT_TRUE(control);
        // Window class names ignore case in Windows, so "Button" and "BUTTON" must count as the
        // same.
        EXPECT_EQ(_wcsicmp(className(control).c_str(), row.windowClass), 0) << utf8(className(control));
        // A picture button shows no caption: its text is only the name a screen
        // reader gives it (BS_ICON draws the picture alone).
        const bool picture = d.kind == WindowContent::Kind::PictureButton;
        EXPECT_EQ(windowText(control), wideText(picture ? d.accessibleName : d.caption));
        expectAt(control, d.rect);
        // The BOOL is turned into a real bool first, as Windows promises no more than a nonzero
        // value for true.
        EXPECT_EQ(IsWindowVisible(control) != FALSE, d.shownAtStart);
        EXPECT_EQ(IsWindowEnabled(control) != FALSE, d.enabledAtStart);
    }
    for (std::size_t i = 0; i < WindowContent::kLineCount; ++i) {
        SCOPED_TRACE(std::string(WindowContent::lines()[i].name));
        const HWND line = harness.item(IDC_BLINE0 + static_cast<int>(i));
        ASSERT_TRUE(line);
        EXPECT_EQ(_wcsicmp(className(line).c_str(), L"Static"), 0);
        EXPECT_EQ(windowText(line), L"");
        // Left and width are shared by all the lines, and each is one pixel high; y is the part
        // that differs from line to line.
        expectAt(line, {WindowContent::kLineLeft, WindowContent::lines()[i].y, WindowContent::kLineWidth, 1});
        EXPECT_TRUE(IsWindowVisible(line));
    }
    // An exact pixel height, and one column of names.
    EXPECT_TRUE(GetWindowLongPtrW(harness.item(IDC_FILEVIEW), GWL_STYLE) & LBS_NOINTEGRALHEIGHT);
    EXPECT_TRUE(GetWindowLongPtrW(harness.item(IDC_FILEVIEW), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(GetWindowLongPtrW(harness.item(IDC_VIEWPATTERN), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The message returns the handle of the button's icon, or null if no picture was set.
    EXPECT_TRUE(SendMessageW(harness.item(IDC_FOLSET), BM_GETIMAGE, IMAGE_ICON, 0));
}

TEST(WindowLayout, GothicNinePointOnEveryTextControlButTheRefreshButton)
{
    Harness harness;
    const int dpi = screenDpi();
    for (const ControlRow& row : kControls) {
        const WindowContent::ControlDescription& d = WindowContent::control(row.control);
        SCOPED_TRACE(std::string(d.name));
        const HWND control = harness.item(row.id);
        // Controls marked with the dialog font must use the very same font handle as the window,
        // not merely a font that looks the same. The face name is checked as well, and the Gothic
        // checks below are skipped for them.
        if (d.font == WindowContent::Font::Dialog) {
            // The window's own font, the default dialog font.
            EXPECT_EQ(SendMessageW(control, WM_GETFONT, 0, 0), SendMessageW(harness.handle(), WM_GETFONT, 0, 0));
            EXPECT_STREQ(fontOf(control).lfFaceName, L"MS Shell Dlg");
            continue;
        }
        const LOGFONTW font = fontOf(control);
        EXPECT_EQ(std::wstring(font.lfFaceName), wideText(WindowContent::gothicFace()));
        // A negative height asks for the size of the characters themselves, without the internal
        // leading. Points are scaled by the DPI over 72: nine points at 96 DPI give -12, and at
        // 144 DPI give -18.
        EXPECT_EQ(font.lfHeight, -MulDiv(WindowContent::kGothicPoints, dpi, 72));
        EXPECT_EQ(font.lfWeight, WindowContent::kGothicWeight);
        EXPECT_EQ(font.lfCharSet, WindowContent::kGothicCharSet);
        EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
    }
}

TEST(WindowLayout, InstructionBreaksIntoTwoLinesInsideItsRectangle)
{
    Harness harness;
    const HWND label = harness.item(IDC_L2);
    // The static control's type is a number held in the low bits, not a set of flags, so it is
    // masked out and compared whole. With the no-wrap type the text would be cut off at the right
    // edge instead of going on to a second line.
    EXPECT_FALSE((GetWindowLongPtrW(label, GWL_STYLE) & SS_TYPEMASK) == SS_LEFTNOWORDWRAP);
    HDC dc = GetDC(label);
    // A fresh device context holds the system font. The label's own font must be selected before
    // measuring, or both the line height and the break would belong to another font.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const std::wstring text = windowText(label);
    // The width is fixed at 396 and the height starts at zero. With DT_CALCRECT nothing is drawn;
    // the call moves the bottom edge down to fit the wrapped text, so a bottom of twice the line
    // height means exactly two lines.
    RECT box{0, 0, 396, 0};
    DrawTextW(dc, text.c_str(), -1, &box, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    // The old font goes back before the context is released, so the label's font is not left
    // selected in it.
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    EXPECT_EQ(box.bottom, 2 * metrics.tmHeight);
}

TEST(WindowLayout, SeparatorLinesInTheirColours)
{
    Harness harness;
    // RDW_UPDATENOW paints before the call returns. Without it the pixels could be read while the
    // paint messages are still waiting in the queue.
    RedrawWindow(harness.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Turns a role into the colour expected on screen. The title bar colour is asked of the system
    // at run time, so the check holds under any colour scheme; grey and white are fixed values.
    // White leaves the switch by its break and gets the final return.
    const auto colour = [](WindowContent::LineColour role) -> COLORREF {
        switch (role) {
        case WindowContent::LineColour::InactiveTitleBar:
            return GetSysColor(COLOR_INACTIVECAPTION);
        case WindowContent::LineColour::Grey:
            return RGB(128, 128, 128);
        case WindowContent::LineColour::White:
            break;
        }
        return RGB(255, 255, 255);
    };
    for (std::size_t i = 0; i < WindowContent::kLineCount; ++i) {
        const HWND line = harness.item(IDC_BLINE0 + static_cast<int>(i));
        HDC dc = GetDC(line);
        // Sampled at several places along the line, so a line painted over part of its length
        // fails too.
        for (const int x : {0, 200, 399})
            EXPECT_EQ(GetPixel(dc, x, 0), colour(WindowContent::lines()[i].colour))
                << WindowContent::lines()[i].name << " at x = " << x;
        ReleaseDC(line, dc);
    }
}

TEST(WindowLayout, TooltipsOfTheFourControls)
{
    Harness harness;
    HWND tooltips = nullptr;
    // A tooltip control is a popup and not a child of the dialog, so it is looked for among this
    // thread's windows. The callback cannot capture, so the address of the result travels in the
    // LPARAM. Returning TRUE keeps the search going, and a later match would replace an earlier
    // one.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            if (className(window) == TOOLTIPS_CLASSW)
                *reinterpret_cast<HWND*>(found) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tooltips));
    ASSERT_TRUE(tooltips);
    LRESULT withTooltip = 0;
    for (const ControlRow& row : kControls) {
        const WindowContent::ControlDescription& d = WindowContent::control(row.control);
        if (d.tooltip.empty())
            continue;
        ++withTooltip;
        wchar_t buffer[256] = {};
        TOOLINFOW tool{};
        // The size of the structure without its last field. Both the older and the newer common
        // controls accept it, while the full size is refused by the older ones.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = harness.handle();
        // Each tool is registered under its control's window handle, so the pair of dialog and
        // control handle must match that registration or the buffer stays empty.
        tool.uId = reinterpret_cast<UINT_PTR>(harness.item(row.id));
        tool.lpszText = buffer;
        SendMessageW(tooltips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(std::wstring(buffer), wideText(d.tooltip)) << d.name;
    }
    EXPECT_EQ(withTooltip, 4);
    // The count must match the described tooltips, so an extra tool registered for some other
    // control is noticed as well.
    EXPECT_EQ(SendMessageW(tooltips, TTM_GETTOOLCOUNT, 0, 0), withTooltip);
}

TEST(WindowKeyboard, StartStateAndTabOrderBeforeAndAfterTheFirstFolderChoice)
{
    TempFolder folder;
    Harness harness;
    EXPECT_EQ(GetFocus(), harness.item(IDC_FOLSET));
    // The low word is the identifier of the default button; the high word merely says that there
    // is one.
    EXPECT_EQ(LOWORD(SendMessageW(harness.handle(), DM_GETDEFID, 0, 0)), IDC_SETUPGO);
    // An edit control starts with a limit of some 30,000 characters, so this value shows that the
    // field's limit was lifted.
    EXPECT_GE(SendMessageW(harness.item(IDC_VIEWPATTERN), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);

    // Presses Tab the given number of times, with the modifier held if there is one, and notes the
    // focus after each press. The starting control is therefore not first in the result; it comes
    // last once the round is complete.
    const auto visit = [&harness](WORD modifier, std::size_t steps) {
        std::vector<int> ids;
        for (std::size_t i = 0; i < steps; ++i) {
            if (modifier)
                harness.press({modifier, VK_TAB});
            else
                harness.press({VK_TAB});
            ids.push_back(GetDlgCtrlID(GetFocus()));
        }
        return ids;
    };
    // Five steps close the circle and return to the browse button. The list is missing because it
    // is still hidden, and Tab passes over hidden controls.
    EXPECT_EQ(visit(0, 5), (std::vector<int>{IDC_SETUPGO, IDC_SETUPC, IDC_VIEWPATTERN, IDC_RE_SELECT, IDC_FOLSET}));
    EXPECT_EQ(visit(VK_SHIFT, 5),
              (std::vector<int>{IDC_RE_SELECT, IDC_VIEWPATTERN, IDC_SETUPC, IDC_SETUPGO, IDC_FOLSET}));

    // The fake shell will confirm this folder when the browse button asks for one; no real browser
    // opens.
    harness.fake().answers = {FakeShell::confirmItem(folder.path(), "folder")};
    harness.click(IDC_FOLSET);
    ASSERT_TRUE(IsWindowVisible(harness.item(IDC_FILEVIEW)));
    // Puts the focus back on the browse button so that the next round starts at the same place as
    // the first two.
    harness.focus(IDC_FOLSET);
    // One stop more than before: the list, now visible, comes between the exit button and the
    // extension field.
    EXPECT_EQ(visit(0, 6), (std::vector<int>{IDC_SETUPGO, IDC_SETUPC, IDC_FILEVIEW, IDC_VIEWPATTERN, IDC_RE_SELECT,
                                             IDC_FOLSET}));
}

// What a key is expected to set off. Pack here means that the pack command arrived, which the test
// recognises by its refusal, as no folder has been accepted.
enum class Outcome { Browse, Refresh, Pack, Close };

// The keys are one chord, with the modifier first: {VK_MENU, 'P'} is Alt+P. The name becomes the
// name of the test, so it must be unique and made of letters, digits or underscores.
struct KeyRow {
    const char* name;
    int focus;
    std::vector<WORD> keys;
    Outcome outcome;
};

// GoogleTest finds this by its name and argument type and prints the row's name; otherwise it
// would dump the bytes of the structure.
void PrintTo(const KeyRow& row, std::ostream* out)
{
    *out << row.name;
}

class WindowKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(WindowKeys, ChooseTheirButton)
{
    const KeyRow& row = GetParam();
    TempFolder folder;
    folder.write("a.txt", "a\n");
    Harness harness;
    // A folder in the field but none accepted: a refresh lists it, a pack refuses.
    harness.window().setFolderText(folder.path() + "\\");
    // The list must be visible before the rows that start from it can give it the focus.
    harness.window().showFileList();
    harness.focus(row.focus);
    ASSERT_EQ(GetFocus(), harness.item(row.focus));
    // Key presses go to the foreground window. If another window holds that place, the test stops
    // here and does not type into it.
    ASSERT_EQ(GetForegroundWindow(), harness.handle());
    harness.press(row.keys);

    const HWND list = harness.item(IDC_FILEVIEW);
    const bool browsed = !harness.fake().browses.empty();
    // One entry is a.txt, the folder's sole file. The handle is checked first because the list is
    // gone once the window has closed.
    const bool refreshed = list && SendMessageW(list, LB_GETCOUNT, 0, 0) == 1 && !browsed;
    const bool packed = harness.messages == std::vector<std::string>{"正式なフォルダを選んで下さい"};
    EXPECT_EQ(browsed, row.outcome == Outcome::Browse);
    EXPECT_EQ(packed, row.outcome == Outcome::Pack);
    // A pack reads the folder again before it refuses, so it leaves the same single entry as a
    // refresh. Alt+P, for example, gives both packed and refreshed as true, and Alt+R gives
    // refreshed alone.
    EXPECT_EQ(refreshed, row.outcome == Outcome::Refresh || row.outcome == Outcome::Pack);
    EXPECT_EQ(harness.closed, row.outcome == Outcome::Close ? 1 : 0);
    EXPECT_EQ(IsWindow(harness.handle()) == FALSE, row.outcome == Outcome::Close);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowKeys,
    ::testing::Values(KeyRow{"EnterOnBrowseBrowses", IDC_FOLSET, {VK_RETURN}, Outcome::Browse},
                      KeyRow{"SpaceOnBrowseBrowses", IDC_FOLSET, {VK_SPACE}, Outcome::Browse},
                      KeyRow{"EnterInExtensionPacks", IDC_VIEWPATTERN, {VK_RETURN}, Outcome::Pack},
                      KeyRow{"EnterOnListPacks", IDC_FILEVIEW, {VK_RETURN}, Outcome::Pack},
                      KeyRow{"EnterOnRefreshRefreshes", IDC_RE_SELECT, {VK_RETURN}, Outcome::Refresh},
                      KeyRow{"EnterOnExitCloses", IDC_SETUPC, {VK_RETURN}, Outcome::Close},
                      KeyRow{"EscInExtensionCloses", IDC_VIEWPATTERN, {VK_ESCAPE}, Outcome::Close},
                      KeyRow{"EscOnBrowseCloses", IDC_FOLSET, {VK_ESCAPE}, Outcome::Close},
                      KeyRow{"AltPPacks", IDC_FOLSET, {VK_MENU, 'P'}, Outcome::Pack},
                      KeyRow{"AltRRefreshes", IDC_VIEWPATTERN, {VK_MENU, 'R'}, Outcome::Refresh},
                      KeyRow{"AltXCloses", IDC_FOLSET, {VK_MENU, 'X'}, Outcome::Close},
                      KeyRow{"AltF4Closes", IDC_VIEWPATTERN, {VK_MENU, VK_F4}, Outcome::Close}),
    [](const ::testing::TestParamInfo<KeyRow>& info) { return std::string(info.param.name); });

struct HeldRow {
    const char* name;
    int focus;
    std::vector<WORD> keys; // pressed once, then the last one held down
};

void PrintTo(const HeldRow& row, std::ostream* out)
{
    *out << row.name;
}

class WindowHeldKey : public ::testing::TestWithParam<HeldRow> {};

// A key held down after a pack repeats its key-down message with the repeat
// flag: that is no new press, so the folder is packed once however long it
// is held (alldata.txt is one of its own inputs, and would grow each time).
TEST_P(WindowHeldKey, PacksOnceHoweverLongItIsHeld)
{
    const HeldRow& row = GetParam();
    TempFolder folder;
    folder.write("a.txt", "a\r\n");
    Harness harness;
    harness.fake().answers = {FakeShell::confirmItem(folder.path(), "folder")};
    harness.click(IDC_FOLSET);
    harness.focus(row.focus);
    // Pressed, and held: the key-down message comes again with the repeat flag.
    // Posted to the control, as the system posts them to the focus: other window
    // tests running beside this one may take input sent to the desktop, and the
    // foreground, which leaves this thread without a focus meanwhile.
    const HWND target = harness.item(row.focus);
    // With Alt held Windows sends the system variants of the key messages, so a chord starting
    // with VK_MENU needs other message numbers as well as its own flag.
    const bool alt = row.keys.front() == VK_MENU;
    const WORD held = row.keys.back();
    // Builds the message's LPARAM by hand: a repeat count of 1 in the low word, the scan code from
    // bit 16, and bit 29 when Alt is down. Enter, scan code 0x1C, gives 0x001C0001; Alt+P, scan
    // code 0x19, gives 0x20190001.
    const LPARAM key = 1 | (static_cast<LPARAM>(MapVirtualKeyW(held, MAPVK_VK_TO_VSC)) << 16) | (alt ? 1L << 29 : 0);
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    PostMessageW(target, down, held, key);
    harness.pump();
    // Asserted, because the repeats that follow prove nothing unless the first press has packed.
    ASSERT_EQ(harness.messages, std::vector<std::string>{"パック完了"});
    // Few enough that a window packing on each would still end soon.
    for (int i = 0; i < 12; ++i) {
        // Bit 30 says that the key was already down before this message, which is how a repeat
        // differs from a new press.
        PostMessageW(target, down, held, key | (1L << 30));
        harness.pump();
    }
    // A real key-up carries both bits: 30, as the key was down, and 31, as it is now being let go.
    PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, held, key | (1L << 30) | (1L << 31));
    harness.pump();
    EXPECT_EQ(harness.messages, std::vector<std::string>{"パック完了"});
    // One line shows that no repeat got through quietly: a further pack would have changed the
    // file even without a message.
    EXPECT_EQ(folder.read("alldata.txt"), "a\r\n");
    // The next press is a new one, and packs again (the output among its inputs).
    PostMessageW(target, down, held, key);
    harness.pump();
    EXPECT_EQ(harness.messages.size(), 2u);
    // Appending to the one line already there gives four: a.txt makes it two, and the output, read
    // back as its own input, doubles those.
    EXPECT_EQ(folder.read("alldata.txt"), "a\r\na\r\na\r\na\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowHeldKey,
    ::testing::Values(HeldRow{"EnterInTheExtensionField", IDC_VIEWPATTERN, {VK_RETURN}},
                      HeldRow{"EnterOnThePackButton", IDC_SETUPGO, {VK_RETURN}},
                      HeldRow{"EnterOnTheList", IDC_FILEVIEW, {VK_RETURN}},
                      HeldRow{"AltP", IDC_VIEWPATTERN, {VK_MENU, 'P'}}),
    [](const ::testing::TestParamInfo<HeldRow>& info) { return std::string(info.param.name); });

// A key held in the extension field still does its work there: only commands
// ignore a repeat. (An arrow, which the field takes itself: a letter would go
// through the keyboard state, which window tests running beside this one share.
// Posted to the field, which keeps its caret while another window is active.)
TEST(WindowHeldKey, AKeyHeldInTheExtensionFieldKeepsMoving)
{
    Harness harness;
    harness.focus(IDC_VIEWPATTERN);
    const HWND field = harness.item(IDC_VIEWPATTERN);
    // An empty selection at 3 places the caret after the third character, so three steps left must
    // bring it exactly to 0. A repeat that was ignored would leave it at 1 or 2.
    SendMessageW(field, EM_SETSEL, 3, 3);
    const LPARAM key = 1 | (static_cast<LPARAM>(MapVirtualKeyW(VK_LEFT, MAPVK_VK_TO_VSC)) << 16);
    for (int i = 0; i < 3; ++i) {
        // The first message is the fresh press; the second and third carry the repeat flag.
        PostMessageW(field, WM_KEYDOWN, VK_LEFT, key | (i > 0 ? 1L << 30 : 0));
        harness.pump();
    }
    // Starts at a value the field would not give, so a message left unanswered cannot pass for a
    // caret at 0.
    DWORD start = 99;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_EQ(start, 0u);
    EXPECT_TRUE(harness.messages.empty());
}

// The root of the current drive chosen in the browser is a folder: C:\\ packs
// there while the current folder is on C:.
TEST(WindowPack, TheCurrentDrivesRootChosenInTheBrowserPacks)
{
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    // The process number makes the extension unique. The pack then finds this test's file and no
    // other in the root, and two runs at the same time do not share an output.
    const std::wstring extension = L"kolvane-window-root-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring input = L"C:\\a." + extension, output = L"C:\\alldata." + extension;
    // CREATE_NEW fails if the file is already there, so the test does not overwrite or later
    // delete a file it did not make.
    const HANDLE file = CreateFileW(input.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "root\r\n", 6, &written, nullptr);
    CloseHandle(file);
    Harness harness;
    harness.fake().answers = {FakeShell::confirmItem("C:\\", "C:")};
    harness.click(IDC_FOLSET);
    // Set after the folder was chosen: the pack must use what the field says at that moment, and
    // it also names the output after this extension.
    SetWindowTextW(harness.item(IDC_VIEWPATTERN), extension.c_str());
    harness.click(IDC_SETUPGO);
    // Noted before the clean-up, which deletes the very file being asked about. The checks come
    // after the files are gone and the current directory is back in place.
    const bool packed = GetFileAttributesW(output.c_str()) != INVALID_FILE_ATTRIBUTES;
    DeleteFileW(input.c_str());
    DeleteFileW(output.c_str());
    SetCurrentDirectoryW(before);
    EXPECT_EQ(windowText(harness.item(IDC_PACKFOLDER)), L"C:\\");
    EXPECT_EQ(harness.messages, std::vector<std::string>{"パック完了"});
    EXPECT_TRUE(packed);
}

// A path longer than the folder field shows its end, the folder's own name;
// a short one shows whole, from its start.
TEST(WindowFolderField, ALongPathShowsTheFoldersOwnName)
{
    Harness harness;
    const HWND field = harness.item(IDC_PACKFOLDER);
    // Two names of 60 characters push the path well beyond the field's width, with the folder's
    // own name at the very end.
    const std::string deep = "C:\\" + std::string(60, 'd') + "\\" + std::string(60, 'e') + "\\フォルダの名前\\";
    harness.window().setFolderText(deep);
    // For a single-line field this message returns the index of the first visible character, so a
    // value above 0 means that the text has scrolled.
    EXPECT_GT(SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    const int length = GetWindowTextLengthW(field);
    // Asks for the place of the closing backslash, the last character. The horizontal position is
    // in the low word and is signed, hence the casts to short below: a character left of the view
    // has a negative position, which would otherwise look like a large one.
    const LRESULT last = SendMessageW(field, EM_POSFROMCHAR, length - 1, 0);
    RECT client{};
    GetClientRect(field, &client);
    EXPECT_GE(static_cast<short>(LOWORD(last)), 0);
    EXPECT_LT(static_cast<short>(LOWORD(last)), client.right);
    harness.window().setFolderText("C:\\notes\\");
    EXPECT_EQ(SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// What a screen reader calls each control (Microsoft Active Accessibility):
// its own name, never the label of another row, and the picture button one too.
TEST(WindowAccessibility, EveryControlHasItsOwnName)
{
    Harness harness;
    const struct {
        int id;
        const wchar_t* name;
        bool annotated; // named by its annotation alone, which Wine does not keep: then nameless
    } controls[] = {
        {IDC_FOLSET, L"登録するフォルダを参照する", false},
        {IDC_PACKFOLDER, L"フォルダ", false},
        {IDC_VIEWPATTERN, L"拡張子", false},
        {IDC_FILEVIEW, L"パックするファイル", true},
        {IDC_SETUPGO, L"こるばーね(P)", false},
        {IDC_SETUPC, L"終了(X)", false},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(utf8(c.name));
        IAccessible* accessible = nullptr;
        // Asks for the accessible object of the client area, the one screen readers use. The
        // reference received belongs to this test and is released once the name has been read.
        ASSERT_EQ(AccessibleObjectFromWindow(harness.item(c.id), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&accessible)),
                  S_OK);
        VARIANT self {};
        self.vt = VT_I4;
        // CHILDID_SELF asks for the name of the control itself, not of an element inside it such
        // as a list entry.
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        const HRESULT asked = accessible->get_accName(self, &name);
        accessible->Release();
        // S_FALSE means that the object has no name, and the string may then be null. Both cases
        // become an empty string before the comparison.
        const std::wstring got = asked == S_OK && name ? name : L"";
        // A row marked as annotated may come back without a name, but if it has one, that name
        // must be right.
        if (c.annotated && got.empty()) {
            EXPECT_EQ(asked, S_FALSE) << "no name rather than another control's";
        } else {
            EXPECT_EQ(got, c.name);
        }
        // The string belongs to the caller. SysFreeString accepts null, so the nameless case needs
        // no check.
        SysFreeString(name);
    }
    // The picture button still shows its picture alone.
    EXPECT_NE(SendMessageW(harness.item(IDC_FOLSET), BM_GETIMAGE, IMAGE_ICON, 0), 0);
    EXPECT_NE(GetWindowLongW(harness.item(IDC_FOLSET), GWL_STYLE) & BS_ICON, 0);
}

TEST(WindowPack, EndToEndWithItsMessageBox)
{
    TempFolder folder;
    folder.write("b.txt", "b\r\n");
    folder.write("a.txt", "a\r\n");
    folder.write("c.dat", "not listed\n");
    // With the second argument set, the message appears in a real message box for the watch below
    // to answer, and is not collected in harness.messages.
    Harness harness(nullptr, true);
    harness.fake().answers = {FakeShell::confirmItem(folder.path(), "folder")};
    harness.click(IDC_FOLSET);
    EXPECT_EQ(windowText(harness.item(IDC_PACKFOLDER)), wide(folder.path() + "\\"));
    const HWND list = harness.item(IDC_FILEVIEW);
    // Two entries: c.dat does not have the extension in the field and is left out.
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);

    struct Box {
        std::vector<std::wstring> texts;
        std::wstring title;
        HWND owner = nullptr;
        int buttons = 0;
    };
    std::vector<Box> boxes;
    // The watch must be in place before the click. The message box runs its own message loop, so
    // the click does not return until something has closed the box.
    DialogWatch watch(harness.handle(), [&boxes](HWND box) {
        Box seen{childTexts(box), windowText(box), GetWindow(box, GW_OWNER), 0};
        EnumChildWindows(
            box,
            [](HWND child, LPARAM count) -> BOOL {
                // Counts the visible buttons among the child windows; the icon and the text are
                // static controls and do not count.
                if (_wcsicmp(className(child).c_str(), L"Button") == 0 && IsWindowVisible(child))
                    ++*reinterpret_cast<int*>(count);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&seen.buttons));
        boxes.push_back(seen);
        // Presses OK in the box's place. Without this the box would stay open and the test would
        // hang in the click.
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    harness.click(IDC_SETUPGO);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(std::find(boxes[0].texts.begin(), boxes[0].texts.end(), L"パック完了"), boxes[0].texts.end());
    EXPECT_EQ(boxes[0].title, L"こるばーね");
    EXPECT_EQ(boxes[0].owner, harness.handle());
    EXPECT_EQ(boxes[0].buttons, 1);
    EXPECT_EQ(folder.read("alldata.txt"), "a\r\nb\r\n");
    // The second of the two entries, b.txt, is left selected after the pack; it is also the last
    // one written to the output.
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    // The hourglass shown during a pack must be gone again by the time the click returns.
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

// UTF-16 files beside CP932 ones: the pack's message box names the first UTF-16
// file and says the output is unchanged, which it is, byte for byte.
TEST(WindowPack, WideTextRefusedInItsMessageBox)
{
    using namespace std::string_literals;
    TempFolder folder;
    const std::string old = "old\r\n";
    folder.write("a.txt", "\x95\x5c\x8e\xa6\r\n"); // 表示 in CP932
    folder.write("alldata.txt", old);
    // 「了解」 CR LF in UTF-16LE without a BOM, then in UTF-16BE with one.
    folder.write("b.txt", "\x0c\x30\x86\x4e\xe3\x89\x0d\x30\x0d\x00\x0a\x00"s);
    // The s suffix keeps the zero bytes that UTF-16 puts into plain ASCII characters such as the
    // line break. A plain literal would end at the first of them and the file would be cut short.
    folder.write("c.txt", "\xfe\xff\x30\x0c\x4e\x86\x89\xe3\x30\x0d\x00\x0d\x00\x0a"s);
    Harness harness(nullptr, true);
    harness.fake().answers = {FakeShell::confirmItem(folder.path(), "folder")};
    harness.click(IDC_FOLSET);
    // The old output carries the same extension, so it is listed along with the three text files.
    ASSERT_EQ(SendMessageW(harness.item(IDC_FILEVIEW), LB_GETCOUNT, 0, 0), 4);

    std::vector<std::wstring> texts;
    int boxes = 0;
    DialogWatch watch(harness.handle(), [&](HWND box) {
        ++boxes;
        for (const std::wstring& text : childTexts(box))
            texts.push_back(text);
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    harness.click(IDC_SETUPGO);

    EXPECT_EQ(boxes, 1);
    // Looks for a part of the text because the box also has a button caption among its children,
    // and the message may hold more than one sentence.
    const auto shows = [&texts](const std::wstring& part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&part](const std::wstring& text) { return text.find(part) != std::wstring::npos; });
    };
    EXPECT_TRUE(shows(L"b.txt は UTF-16 のテキストです。このまま連結すると文字が壊れるため、パックしません"));
    EXPECT_TRUE(shows(L"alldata.txt は変更されていません"));
    EXPECT_EQ(folder.read("alldata.txt"), old);
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

// No control character in a name reaches the screen as it is: the list, the
// folder field and the messages all show names through displayName.
TEST(WindowNames, ControlCharactersShowAsVisibleSymbols)
{
    Harness harness;
    // Some literals are split in two because a hex escape takes every hex digit that follows:
    // "\x01b" would be one character, not SOH and a b. The symbols are U+2400 plus the code, so
    // SOH, code 1, becomes U+2401; DEL has U+2421.
    const struct {
        std::string name;
        std::string shown;
    } rows[] = {
        {"a.txt", "a.txt"},
        {"\xe8\xa1\xa8.txt", "\xe8\xa1\xa8.txt"},            // 表 as it is
        {"a\x01" "b", "a\xe2\x90\x81" "b"},                   // SOH as ␁
        {"line\nbreak", "line\xe2\x90\x8a" "break"},          // LF as ␊
        {"del\x7f", "del\xe2\x90\xa1"},                       // DEL as ␡
        {"nel\xc2\x85.txt", "nel\\xc2\\x85.txt"},             // a C1 control as its bytes
        {"\xc2\xa0space", "\xc2\xa0space"},                   // no control: as it is
        {"caf\xe9.txt", "caf\\xe9.txt"},                       // a byte that is not UTF-8
    };
    for (const auto& row : rows)
        EXPECT_EQ(harness.window().displayName(row.name), row.shown) << row.name;

    TempFolder folder;
    folder.write("nel\xc2\x85.txt", "x");
    harness.fake().answers = {FakeShell::confirmItem(folder.path(), "folder")};
    harness.click(IDC_FOLSET);
    const HWND list = harness.item(IDC_FILEVIEW);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
    // LB_GETTEXT takes no buffer size, so the buffer must be large enough beforehand. The shown
    // name has 15 characters and the closing zero.
    wchar_t entry[64] = {};
    SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(std::wstring(entry), L"nel\\xc2\\x85.txt");
}

// A close or the end of the session, arriving in the pack's first event pump.
struct StopRow {
    const char* name;
    std::function<void(HWND window)> stop;
};

void PrintTo(const StopRow& row, std::ostream* out)
{
    *out << row.name;
}

class WindowStopsMidPack : public ::testing::TestWithParam<StopRow> {};

TEST_P(WindowStopsMidPack, PutsTheOutputBackAndCloses)
{
    TempFolder folder;
    // An output with known contents already stands in the folder, so the test can tell whether an
    // interrupted pack has put it back.
    folder.write("alldata.txt", "kept\r\n");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        folder.write(name, std::string(name) + "\n");
    Harness harness;
    harness.fake().answers = {FakeShell::confirmItem(folder.path(), "folder")};
    harness.click(IDC_FOLSET);
    ASSERT_EQ(SendMessageW(harness.item(IDC_FILEVIEW), LB_GETCOUNT, 0, 0), 4); // alldata.txt is listed too

    Later later;
    HCURSOR duringPack = nullptr;
    bool stopped = false;
    // Kept in a local, so that the same handle can be tested after the window has been destroyed.
    const HWND window = harness.handle();
    // Posted before the click, so it is already waiting when the pack first handles messages. It
    // refers to locals of this test, which is fine because it runs before the click below returns.
    later.post([&] {
        // The pointer over any control is the hourglass, in the pump too.
        const HWND button = harness.item(IDC_SETUPGO);
        // Sends what the system sends when the mouse moves over the button, so the window chooses
        // the cursor itself and the real pointer need not be there.
        SendMessageW(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        duringPack = GetCursor();
        GetParam().stop(window);
        stopped = true;
    });
    // Sent directly to the button, so the call returns when the pack is over and all the checks
    // below see the final state.
    SendMessageW(harness.item(IDC_SETUPGO), BM_CLICK, 0, 0);

    // Shows that the pack did handle messages while it ran; without that the other checks would
    // say nothing about an interruption.
    EXPECT_TRUE(stopped);
    EXPECT_EQ(duringPack, LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(folder.read("alldata.txt"), "kept\r\n");
    // Neither success nor failure is announced: the user asked to leave, and a box would hold up
    // the closing.
    EXPECT_TRUE(harness.messages.empty());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(harness.closed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowStopsMidPack,
    ::testing::Values(StopRow{"CloseBox", [](HWND w) { SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
                      StopRow{"Escape", [](HWND w) { SendMessageW(w, WM_COMMAND, IDCANCEL, 0); }},
                      // Asked to wait, the session ends all the same.
                      StopRow{"SessionEnd",
                              [](HWND w) {
                                  // A pack under way answers no, whereas an idle window and an
                                  // open browser answer yes in the tests below.
                                  EXPECT_FALSE(SendMessageW(w, WM_QUERYENDSESSION, 0, 0));
                                  SendMessageW(w, WM_ENDSESSION, TRUE, 0);
                              }}),
    [](const ::testing::TestParamInfo<StopRow>& info) { return std::string(info.param.name); });

TEST(WindowSession, EndOfTheSessionClosesAnIdleWindowOnlyWhenItEnds)
{
    Harness harness;
    const HWND window = harness.handle();
    EXPECT_TRUE(SendMessageW(window, WM_QUERYENDSESSION, 0, 0));
    // FALSE means that the session goes on after all, for example because another program refused.
    // The window must still be there, so answering the query must not close it.
    SendMessageW(window, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(IsWindow(window));
    SendMessageW(window, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(harness.closed, 1);
}

// The browser's loop runs while the window keeps taking input: each way of
// closing the window then cancels the browser.
struct BrowserStopRow {
    const char* name;
    std::function<void(Harness& harness)> stop;
};

void PrintTo(const BrowserStopRow& row, std::ostream* out)
{
    *out << row.name;
}

class WindowClosedWhileBrowsing : public ::testing::TestWithParam<BrowserStopRow> {};

TEST_P(WindowClosedWhileBrowsing, BrowserWithoutOwnerIsCancelledAndNothingApplied)
{
    // The real shell, so the system's own folder browser opens; the other tests use the harness's
    // fake.
    WindowsShell shell;
    Harness harness(&shell);
    const HWND window = harness.handle();
    bool seen = false;
    // Starts as a value that is not null, so the null expected below must really have come from
    // the browser.
    HWND browserOwner = reinterpret_cast<HWND>(1);
    bool windowEnabled = false;
    std::vector<std::wstring> texts;
    DialogWatch watch(window, [&](HWND browser) {
        // The watch may report the browser again while it is closing; the stop must run once, and
        // the first observations must stay.
        if (seen)
            return;
        seen = true;
        browserOwner = GetWindow(browser, GW_OWNER);
        windowEnabled = IsWindowEnabled(window);
        texts = childTexts(browser);
        // Comes last, after everything has been noted, because it closes the window and with it
        // the browser.
        GetParam().stop(harness);
    });
    // Returns when the browser's loop has ended, so the browser is already gone when the checks
    // begin.
    SendMessageW(harness.item(IDC_FOLSET), BM_CLICK, 0, 0);

    ASSERT_TRUE(seen);
    EXPECT_EQ(browserOwner, nullptr);
    // A disabled window, as a modal dialog would leave behind, could take neither the keys nor a
    // click on its close box.
    EXPECT_TRUE(windowEnabled);
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"パックするフォルダを選択"), texts.end());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(harness.closed, 1);
    // The window object outlives its native window and can still be asked. The empty text shows
    // that the cancelled browser left no folder behind.
    EXPECT_EQ(harness.window().folderText(), "");
}

// Keys go to the window, made active again, and are read by the browser's loop.
void typeIntoWindow(Harness& harness, int focus, const std::vector<WORD>& keys)
{
    // The browser became the active window when it opened, so the main window has to come forward
    // before keys can reach it.
    SetForegroundWindow(harness.handle());
    // Set after the activation, which may itself move the focus to another control.
    SetFocus(harness.item(focus));
    Harness::type(keys);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowClosedWhileBrowsing,
    ::testing::Values(
        BrowserStopRow{"CloseBox", [](Harness& h) { SendMessageW(h.handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        // Nothing is lost with the browser: the session need not wait.
        BrowserStopRow{"SessionEnd",
                       [](Harness& h) {
                           EXPECT_TRUE(SendMessageW(h.handle(), WM_QUERYENDSESSION, 0, 0));
                           SendMessageW(h.handle(), WM_ENDSESSION, TRUE, 0);
                       }},
        BrowserStopRow{"EscInExtension", [](Harness& h) { typeIntoWindow(h, IDC_VIEWPATTERN, {VK_ESCAPE}); }},
        BrowserStopRow{"AltX", [](Harness& h) { typeIntoWindow(h, IDC_VIEWPATTERN, {VK_MENU, 'X'}); }}),
    [](const ::testing::TestParamInfo<BrowserStopRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kolvane::test
