// The window moved to a monitor of another DPI (or the scale changed without
// signing out): Windows tells it with WM_DPICHANGED, which Wine never sends, so
// the tests send it. Pixels stay pixels; the texts keep their point size.
#include "app/windows/Resources.h"
#include "tests/app/windows/WindowHarness.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

namespace kolvane::test {
namespace {

constexpr UINT kGetDpiScaledSize = 0x02E4; // WM_GETDPISCALEDSIZE

LOGFONTW fontOf(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

std::map<int, RECT> controlRects(HWND window)
{
    std::map<int, RECT> rects;
    for (HWND control = GetWindow(window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        rects[GetDlgCtrlID(control)] = rect;
    }
    return rects;
}

// Processes run per-monitor aware, from the program's manifest (Wine 8 gives
// version 1 of it, Windows 10 1703 on version 2); the calls are Windows 10's,
// which the headers give only to programs for it.
TEST(WindowDpiChange, TheProgramIsPerMonitorAware)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using Awareness = int(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const auto context = reinterpret_cast<GetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto awareness = reinterpret_cast<Awareness>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(context && awareness);
    EXPECT_EQ(awareness(context()), 2); // DPI_AWARENESS_PER_MONITOR_AWARE
}

TEST(WindowDpiChange, ClientAreaAndRectanglesKeepTheirPixelsAndTheTextsTheirPoints)
{
    Harness harness;
    const HWND window = harness.handle();
    const std::map<int, RECT> before = controlRects(window);
    ASSERT_EQ(before.size(), 16u);
    // The gothic controls and the refresh button's face.
    const int gothic[] = {IDC_L0, IDC_L1, IDC_L2, IDC_FOLSET, IDC_PACKFOLDER, IDC_VIEWPATTERN,
                          IDC_FILEVIEW, IDC_SETUPGO, IDC_SETUPC};
    const std::wstring refreshFace = fontOf(harness.item(IDC_RE_SELECT)).lfFaceName;

    // Up, further up, and back to where it started; each time where Windows
    // suggests, with a size scaled its own way that the window does not take.
    for (const UINT dpi : {144u, 192u, 96u}) {
        SCOPED_TRACE(dpi);
        RECT suggested{40 + static_cast<LONG>(dpi), 30, 40 + static_cast<LONG>(dpi) + 900, 30 + 400};
        EXPECT_EQ(SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested)), 0);
        harness.pump();

        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 562);
        EXPECT_EQ(client.bottom, 209);
        RECT frame{};
        GetWindowRect(window, &frame);
        EXPECT_EQ(frame.left, suggested.left);
        EXPECT_EQ(frame.top, suggested.top);
        const std::map<int, RECT> after = controlRects(window);
        for (const auto& [id, rect] : before)
            EXPECT_TRUE(EqualRect(&rect, &after.at(id))) << "control " << id;

        for (const int id : gothic) {
            const LOGFONTW font = fontOf(harness.item(id));
            EXPECT_EQ(font.lfHeight, -MulDiv(9, static_cast<int>(dpi), 72)) << "control " << id;
            EXPECT_STREQ(font.lfFaceName, L"ＭＳ ゴシック") << "control " << id;
            EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET) << "control " << id;
        }
        const LOGFONTW refresh = fontOf(harness.item(IDC_RE_SELECT));
        EXPECT_EQ(refresh.lfHeight, -MulDiv(8, static_cast<int>(dpi), 72));
        EXPECT_EQ(refresh.lfFaceName, refreshFace);
    }
}

// Asked ahead of a move, the window gives the size it will take there, so
// that Windows' suggestion already fits it: its own size at the DPI it is at,
// a larger frame (title bar and borders) around the same client area at a
// higher one. Wine keeps its frame whatever the DPI, so a move is not shown.
TEST(WindowDpiChange, TheSizeGivenAheadIsTheFrameAtThatDpi)
{
    Harness harness;
    const HWND window = harness.handle();
    const auto sizeAt = [window](UINT dpi) {
        SIZE size{};
        EXPECT_TRUE(SendMessageW(window, kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&size)));
        return size;
    };
    RECT frame{};
    GetWindowRect(window, &frame);
    const SIZE here = sizeAt(96);
    EXPECT_EQ(here.cx, frame.right - frame.left);
    EXPECT_EQ(here.cy, frame.bottom - frame.top);
    const SIZE higher = sizeAt(144);
    const SIZE highest = sizeAt(192);
    EXPECT_GT(higher.cy, here.cy);
    EXPECT_GT(highest.cy, higher.cy);
    EXPECT_GE(higher.cx, here.cx);
    EXPECT_GE(highest.cx, higher.cx);
}

} // namespace
} // namespace kolvane::test
