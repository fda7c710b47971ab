// The real kolvane.exe started the way a shortcut or `start /max` starts it:
// whatever show state it is given, and whatever is asked of it afterwards, its
// window stays in its normal state.
#include "app/windows/Resources.h"
#include "tests/app/windows/WindowHarness.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

namespace kolvane::test {
namespace {

// Shown, neither maximised nor minimised, with its 562 x 209 client area.
void expectNormal(HWND window)
{
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_FALSE(IsIconic(window));
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(window, &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 562);
    EXPECT_EQ(client.bottom, 209);
}

struct ShowRow {
    const char* name;
    WORD showCommand;
};

void PrintTo(const ShowRow& row, std::ostream* out)
{
    *out << row.name;
}

class WindowShowState : public ::testing::TestWithParam<ShowRow> {};

TEST_P(WindowShowState, OpensNormalAndRefusesToMaximiseOrMinimise)
{
    LaunchedProgram program(GetParam().showCommand);
    const HWND window = program.window();
    ASSERT_TRUE(window) << "no window";
    program.settle();
    expectNormal(window);
    RECT before{};
    GetWindowRect(window, &before);

    // The system menu's commands and the title bar's double click.
    for (const WPARAM command : {SC_MAXIMIZE, SC_MINIMIZE, SC_MAXIMIZE | HTCAPTION}) {
        SCOPED_TRACE(command);
        SendMessageW(window, WM_SYSCOMMAND, command, 0);
        program.settle();
        expectNormal(window);
    }
    SendMessageW(window, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    program.settle();
    expectNormal(window);

    // Whatever asks, the window is no bigger or smaller than itself.
    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const LONG width = before.right - before.left;
    const LONG height = before.bottom - before.top;
    EXPECT_EQ(limits.ptMaxSize.x, width);
    EXPECT_EQ(limits.ptMaxSize.y, height);
    EXPECT_EQ(limits.ptMinTrackSize.x, width);
    EXPECT_EQ(limits.ptMinTrackSize.y, height);
    EXPECT_EQ(limits.ptMaxTrackSize.x, width);
    EXPECT_EQ(limits.ptMaxTrackSize.y, height);
    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, WindowShowState,
    ::testing::Values(ShowRow{"Maximised", SW_SHOWMAXIMIZED}, ShowRow{"Minimised", SW_SHOWMINIMIZED},
                      ShowRow{"MinimisedInactive", SW_SHOWMINNOACTIVE}, ShowRow{"Normal", SW_SHOWNORMAL}),
    [](const ::testing::TestParamInfo<ShowRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kolvane::test
