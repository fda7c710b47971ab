// What the screen shows of the file list while a pack runs: one highlighted row
// in every picture, however far the list has scrolled.
#include "app/windows/Resources.h"
#include "tests/app/windows/WindowHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kolvane::test {
namespace {

// One pixel column of what the screen shows inside a window's client area.
std::vector<COLORREF> screenColumn(HWND window, int x)
{
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, 1, height, screen, origin.x + x, origin.y, SRCCOPY);
    GdiFlush();
    std::vector<COLORREF> column;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
        const DWORD p = pixels[y];
        column.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return column;
}

// Runs of the highlight colour down the column: one per highlighted row shown.
int highlightedBands(const std::vector<COLORREF>& column)
{
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int bands = 0;
    bool inside = false;
    for (const COLORREF pixel : column) {
        const bool lit = pixel == highlight;
        bands += lit && !inside;
        inside = lit;
    }
    return bands;
}

TEST(WindowPaint, OneHighlightedRowInEveryPictureOfAPack)
{
    TempFolder folder;
    for (int i = 0; i < 120; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.txt", i);
        folder.write(name, "line\r\n");
    }
    Harness harness;
    harness.fake().answers = {FakeShell::confirmItem(folder.path(), "folder")};
    harness.click(IDC_FOLSET);
    const HWND list = harness.item(IDC_FILEVIEW);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 120);
    RECT client{};
    GetClientRect(list, &client);
    // Right of every name, left of the scroll bar: only a row's background.
    const int x = client.right - 3;

    // Each row the pack highlights (at most every 80 ms, and the last always) is
    // pictured in the pack's next pause, before that pause has run anything:
    // what the screen shows while the next file is read.
    Later later;
    std::vector<int> bands;
    std::vector<WPARAM> rows;
    static std::function<void(WPARAM row)> onSelect;
    onSelect = [&](WPARAM row) {
        later.post([&, row] {
            bands.push_back(highlightedBands(screenColumn(list, x)));
            rows.push_back(row);
        });
    };
    static HWND watched;
    watched = list;
    const HHOOK hook = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
            if (code == HC_ACTION && call->hwnd == watched && call->message == LB_SETCURSEL)
                onSelect(call->wParam);
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    harness.click(IDC_SETUPGO);
    UnhookWindowsHookEx(hook);
    onSelect = nullptr;

    EXPECT_EQ(harness.messages, std::vector<std::string>{"パック完了"});
    // The first file's picture at least, and the highlight ends on the last file,
    // which the list has scrolled to.
    ASSERT_GE(bands.size(), 1u);
    EXPECT_EQ(rows.front(), 0u);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 119);
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    int wrong = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (bands[i] != 1) {
            ++wrong;
            ADD_FAILURE() << "picture " << i << " (row " << rows[i] << " highlighted): " << bands[i]
                          << " highlighted rows";
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace kolvane::test
