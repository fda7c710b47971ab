// The Windows shell behind the unchanged folder browser wrapper, with names
// whose Shift_JIS form ends in the byte 0x5C and names outside Shift_JIS.
#include "folder/clsBrowsFolder.h"
#include "packing/FolderText.h"
#include "platform/files/windows/WideText.h"
#include "platform/shell/windows/WindowsShell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

// <shlobj.h> maps these to their A/W forms; the shell's methods have the plain names.
#undef SHBrowseForFolder
#undef SHGetPathFromIDList

#include <functional>
#include <ostream>
#include <string>

namespace kolvane {
namespace {

std::string utf8(const std::wstring& text)
{
    std::string result;
    WideText::toUtf8(text, result);
    return result;
}

// Runs onBrowser for the browser once it is active, from the browser's own loop.
class BrowserWatch {
public:
    explicit BrowserWatch(std::function<void(HWND)> onBrowser) : onBrowser_(std::move(onBrowser))
    {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, &BrowserWatch::hook, nullptr, GetCurrentThreadId());
    }
    ~BrowserWatch()
    {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }

private:
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE && current_) {
            // Posted, so it runs once the browser has finished starting.
            PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
            current_->pending_ = reinterpret_cast<HWND>(wParam);
            if (!current_->filter_)
                current_->filter_ = SetWindowsHookExW(WH_MSGFILTER, &BrowserWatch::filter, nullptr,
                                                      GetCurrentThreadId());
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // Sees the browser's loop take each message; the first one after it opened runs the work.
    static LRESULT CALLBACK filter(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code >= 0 && current_ && current_->pending_) {
            const HWND browser = current_->pending_;
            current_->pending_ = nullptr;
            current_->onBrowser_(browser);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static BrowserWatch* current_;
    std::function<void(HWND)> onBrowser_;
    HHOOK hook_ = nullptr;
    HHOOK filter_ = nullptr;
    HWND pending_ = nullptr;
};
BrowserWatch* BrowserWatch::current_ = nullptr;

struct NameRow {
    const char* test;
    const wchar_t* name;
};

void PrintTo(const NameRow& row, std::ostream* out)
{
    *out << row.test;
}

class WindowsShellNames : public ::testing::TestWithParam<NameRow> {};

// The path comes back exactly, and the folder text gets one closing "\".
TEST_P(WindowsShellNames, PathRoundTripsThroughAnItemList)
{
    TempFolder temp;
    const std::string name = utf8(GetParam().name);
    temp.makeFolder(name);
    const std::string folder = temp.file(name);
    WindowsShell shell;
    const ItemList item = shell.SHSimpleIDListFromPath(folder);
    ASSERT_TRUE(item);
    std::string buffer(kMaxPath, '\x7f');
    EXPECT_TRUE(shell.SHGetPathFromIDList(item, buffer.data()));
    shell.CoTaskMemFree(item);
    const std::string path = buffer.substr(0, buffer.find('\0'));
    EXPECT_EQ(path, folder);
    EXPECT_EQ(FolderText::withClosingSeparator(path), folder + "\\");
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsShellNames,
    ::testing::Values(NameRow{"TrailByte5CHyou", L"表"}, NameRow{"TrailByte5CSo", L"ソース"},
                      NameRow{"TrailByte5CNou", L"能力"}, NameRow{"OutsideShiftJis", L"Ωμέγα-ü-한글"}),
    [](const ::testing::TestParamInfo<NameRow>& info) { return std::string(info.param.test); });

// With no root the browser opens on the desktop, which is selected: OK confirms it.
TEST(WindowsShell, BrowserWithoutOwnerConfirmsItsSelection)
{
    WindowsShell shell;
    clsBrowsFolder browser(shell);
    browser.pDialogTitle("パックするフォルダを選択");
    HWND owner = reinterpret_cast<HWND>(1);
    bool titleShown = false;
    BrowserWatch watch([&](HWND dialog) {
        owner = GetWindow(dialog, GW_OWNER);
        titleShown = FindWindowExW(dialog, nullptr, nullptr, L"パックするフォルダを選択") != nullptr;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ASSERT_TRUE(browser.mShowDialog());
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(titleShown);
    wchar_t desktop[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop), S_OK);
    EXPECT_EQ(browser.pPathName(), utf8(desktop));
    EXPECT_FALSE(browser.pDisplayName().empty());
}

TEST(WindowsShell, CancelOpenBrowserEndsItAsCancelled)
{
    WindowsShell shell;
    clsBrowsFolder browser(shell);
    browser.pDialogTitle("パックするフォルダを選択");
    bool cancelled = false;
    BrowserWatch watch([&](HWND) {
        shell.cancelOpenBrowser();
        cancelled = true;
    });
    EXPECT_FALSE(browser.mShowDialog());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(browser.pPathName(), "");
    EXPECT_EQ(browser.pDisplayName(), "");
    // Nothing open any more: a no-op.
    shell.cancelOpenBrowser();
}

TEST(WindowsShell, TextsThatNameNothingGiveNoItemList)
{
    WindowsShell shell;
    EXPECT_EQ(shell.SHSimpleIDListFromPath(std::string("C:\\\xff\xfe")), nullptr);
    std::string buffer(kMaxPath, '\x7f');
    EXPECT_FALSE(shell.SHGetPathFromIDList(nullptr, buffer.data()));
    EXPECT_EQ(buffer[0], '\0');
}

} // namespace
} // namespace kolvane
