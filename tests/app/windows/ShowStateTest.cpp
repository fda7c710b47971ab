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

std::wstring programPath()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"kolvane.exe";
}

// kolvane.exe started with STARTF_USESHOWWINDOW, as Explorer starts a shortcut
// set to 最大化 or 最小化; ended when the test is done with it.
class Launched {
public:
    explicit Launched(WORD showCommand)
    {
        std::wstring command = L"\"" + programPath() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = showCommand;
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_))
            return;
        // Until the window is shown with its last control, or the process has died.
        while (!window_ && WaitForSingleObject(process_.hProcess, 50) == WAIT_TIMEOUT)
            EnumWindows(&Launched::find, reinterpret_cast<LPARAM>(this));
    }
    ~Launched()
    {
        if (!process_.hProcess)
            return;
        if (window_ && IsWindow(window_))
            PostMessageW(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Launched(const Launched&) = delete;
    Launched& operator=(const Launched&) = delete;

    HWND window() const { return window_; }
    // The window's messages so far have been handled.
    void settle() const
    {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    }

private:
    static BOOL CALLBACK find(HWND window, LPARAM data)
    {
        auto* self = reinterpret_cast<Launched*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == self->process_.dwProcessId && IsWindowVisible(window) && windowText(window) == L"こるばーね" &&
            GetDlgItem(window, IDC_BLINE0 + 5)) {
            self->window_ = window;
            return FALSE;
        }
        return TRUE;
    }

    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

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
    Launched program(GetParam().showCommand);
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
