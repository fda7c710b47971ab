// Not a test: shows the window with a folder chosen and its list filled, then
// writes the screen area of the window, frame included, as a 24-bit BMP.
// usage: window-grab-windows.exe OUT.bmp
#include "app/windows/Resources.h"
#include "tests/app/windows/WindowHarness.h"
#include "tests/support/FakeShell.h"

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>

using namespace kolvane;

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    // The folder of the typical run, with a few files.
    const std::filesystem::path notes = L"C:\\notes";
    std::filesystem::create_directories(notes);
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"memo.txt", L"todo.txt", L"picture.png"})
        std::ofstream(notes / name, std::ios::binary) << "text\r\n";

    FakeShell shell;
    shell.answers = {FakeShell::confirmItem("C:\\notes", "notes")};
    test::Harness harness(&shell);
    harness.click(IDC_FOLSET);
    harness.focus(IDC_FOLSET);
    RedrawWindow(harness.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    harness.pump();
    Sleep(500); // let the desktop compose the frame; a picture, not a test
    harness.pump();

    RECT frame{};
    GetWindowRect(harness.handle(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    GdiFlush();

    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageSize = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + imageSize), 0,
                          0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), imageSize);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    std::filesystem::remove_all(notes);
    return out ? 0 : 1;
}
