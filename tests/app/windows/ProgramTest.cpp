// The real kolvane.exe: its resources, and its window as another process sees it.
#include "app/windows/Resources.h"
#include "tests/app/windows/WindowHarness.h"

#include <gtest/gtest.h>

#include <windows.h>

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

TEST(WindowProgram, ResourcesIconFirstManifestAndVersion)
{
    const std::wstring path = programPath();
    HMODULE program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(program) << utf8(path);

    // The first icon group is the window icon, with its 32 x 32 and 16 x 16 images.
    ULONG_PTR first = 0;
    EnumResourceNamesW(
        program, RT_GROUP_ICON,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            *reinterpret_cast<ULONG_PTR*>(found) = reinterpret_cast<ULONG_PTR>(name);
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(first, static_cast<ULONG_PTR>(IDI_KOLVANE));
    HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(IDI_KOLVANE), RT_GROUP_ICON);
    ASSERT_TRUE(group);
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(program, group)));
    for (const int size : {32, 16}) {
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << size;
        HRSRC image = FindResourceW(program, MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_TRUE(image);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(program, image)));
        EXPECT_EQ(header->biWidth, size);
        EXPECT_EQ(header->biHeight, 2 * size); // colour bits and the mask
        EXPECT_EQ(header->biBitCount, 4);
    }

    HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_TRUE(manifest);
    const std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                           SizeofResource(program, manifest));
    for (const char* setting : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"", ">system</dpiAwareness>",
                                "<longPathAware", ">true</longPathAware>"})
        EXPECT_NE(text.find(setting), std::string::npos) << setting;
    FreeLibrary(program);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::string version(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, version.data()));
    wchar_t* name = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\041104B0\\ProductName",
                               reinterpret_cast<void**>(&name), &length));
    EXPECT_STREQ(name, L"こるばーね");
}

struct Found {
    DWORD process;
    HWND window;
};

TEST(WindowProgram, StartsItsWindowAndEndsWhenItCloses)
{
    std::wstring command = L"\"" + programPath() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    // Until the window is shown with its last control; the program gets no
    // further than its message loop, so this ends or the process has died.
    Found found{process.dwProcessId, nullptr};
    while (!found.window && WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* found = reinterpret_cast<Found*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == found->process && IsWindowVisible(window) && windowText(window) == L"こるばーね" &&
                    GetDlgItem(window, IDC_BLINE0 + 5)) {
                    found->window = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
    }
    ASSERT_TRUE(found.window) << "no window";

    RECT client{};
    GetClientRect(found.window, &client);
    EXPECT_EQ(client.right, 562);
    EXPECT_EQ(client.bottom, 209);
    const HWND owner = GetWindow(found.window, GW_OWNER);
    EXPECT_TRUE(owner && !IsWindowVisible(owner));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(found.window, IDC_FILEVIEW)));

    PostMessageW(found.window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace
} // namespace kolvane::test
