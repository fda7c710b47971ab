/*
 * Entry point of a GoogleTest program that can rerun itself under another DPI. Without the option,
 * main registers the common controls and runs the tests in this process. With it, main runs no
 * tests itself: it changes the per-user setting, starts the same executable without the option,
 * waits for it, and passes on its exit code.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

namespace {

constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";

// --at-dpi=N as the first argument: runs the suite with the other arguments in
// a child process at N DPI (the user's LogPixels setting, read when a process
// starts), then puts the setting back as it was.
int runAtDpi(DWORD dpi)
{
    DWORD old = 0;
    DWORD size = sizeof old;
    // Remembers whether the value existed at all, since an absent one has to be deleted
    // afterwards, not written back.
    const bool hadOld = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &old,
                                     &size) == ERROR_SUCCESS;
    if (RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi) != ERROR_SUCCESS)
        return 2;
    // Set here because the child inherits this process's environment.
    SetEnvironmentVariableW(L"KOLVANE_EXPECT_DPI", std::to_wstring(dpi).c_str());

    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::wstring command = L"\"" + std::wstring(argv[0]) + L"\"";
    // Starts at 2 to drop --at-dpi; passed on, it would make the child spawn another child.
    for (int i = 2; i < argc; ++i)
        command += L" \"" + std::wstring(argv[i]) + L"\"";
    LocalFree(argv);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Stays 3 if the child cannot be started.
    DWORD exitCode = 3;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (hadOld)
        RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &old, sizeof old);
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels");
    return static_cast<int>(exitCode);
}

} // namespace

int main(int argc, char** argv)
{
    // The prefix is 9 characters long, so --at-dpi=144 yields 144.
    if (argc > 1 && std::strncmp(argv[1], "--at-dpi=", 9) == 0)
        return runAtDpi(static_cast<DWORD>(std::atoi(argv[1] + 9)));
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
