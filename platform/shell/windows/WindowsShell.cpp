#include "platform/shell/windows/WindowsShell.h"

#include "platform/files/windows/WideText.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

// <shlobj.h> maps these names to their A/W forms; the interface uses the plain names.
#undef SHBrowseForFolder
#undef SHGetPathFromIDList

namespace kolvane {

namespace {

// Longest path the wide calls can give back (the \\?\ limit).
constexpr DWORD kLongPathChars = 32768;

// Copies text and its NUL into buffer (capacity chars) when the whole of it
// fits; otherwise leaves buffer an empty text. False when it did not fit.
bool writeWhole(const std::string& text, char* buffer, std::size_t capacity)
{
    if (capacity == 0)
        return false;
    if (text.size() + 1 > capacity) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

std::wstring upToNul(const std::wstring& buffer)
{
    return buffer.substr(0, buffer.find(L'\0'));
}

bool isDialog(HWND window)
{
    wchar_t className[16] = {};
    return GetClassNameW(window, className, 16) > 0 && std::wcscmp(className, L"#32770") == 0;
}

std::vector<void*> threadDialogs()
{
    std::vector<void*> dialogs;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            if (isDialog(window))
                reinterpret_cast<std::vector<void*>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

} // namespace

WindowsShell::WindowsShell()
{
    // The browser needs an apartment-threaded COM on the thread that shows it.
    comJoined_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

WindowsShell::~WindowsShell()
{
    if (comJoined_)
        CoUninitialize();
}

ItemList WindowsShell::SHSimpleIDListFromPath(const std::string& path)
{
    std::wstring wide;
    if (!WideText::toWide(path, wide))
        return nullptr;
    return ::SHSimpleIDListFromPath(wide.c_str());
}

ItemList WindowsShell::SHBrowseForFolder(BrowseRequest& request)
{
    // A title that is not UTF-8 is shown empty rather than mangled.
    std::wstring title;
    if (!WideText::toWide(request.lpszTitle, title))
        title.clear();
    // The shell writes at most MAX_PATH characters here; the call takes no size.
    std::wstring displayName(MAX_PATH, L'\0');

    BROWSEINFOW info{};
    info.hwndOwner = reinterpret_cast<HWND>(request.hwndOwner);
    info.pidlRoot = static_cast<PCIDLIST_ABSOLUTE>(request.pidlRoot);
    info.pszDisplayName = displayName.data();
    info.lpszTitle = title.c_str();
    info.ulFlags = request.ulFlags;
    info.lpfn = reinterpret_cast<BFFCALLBACK>(request.lpfn);
    info.lParam = static_cast<LPARAM>(request.lParam);
    info.iImage = 0;

    if (browsersOpen_++ == 0)
        dialogsBefore_ = threadDialogs();
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (--browsersOpen_ == 0)
        dialogsBefore_.clear();

    request.iImage = info.iImage;
    if (chosen && request.pszDisplayName) {
        std::string name;
        if (!WideText::toUtf8(upToNul(displayName), name))
            name.clear();
        writeWhole(name, request.pszDisplayName, kMaxPath);
    }
    return chosen;
}

bool WindowsShell::SHGetPathFromIDList(ItemList item, char* pathBuffer)
{
    pathBuffer[0] = '\0';
    if (!item)
        return false;
    const auto pidl = static_cast<PCIDLIST_ABSOLUTE>(item);
    std::wstring path(kLongPathChars, L'\0');
    // The item's file-system path as the shell names it, of any length; the
    // path calls can stop at MAX_PATH (Wine's does) and cut a deep folder off
    // (https://learn.microsoft.com/windows/win32/api/shobjidl_core/nf-shobjidl_core-shgetnamefromidlist).
    wchar_t* name = nullptr;
    if (SUCCEEDED(SHGetNameFromIDList(pidl, SIGDN_FILESYSPATH, &name)) && name) {
        path = name;
        ::CoTaskMemFree(name);
    } else if (!SHGetPathFromIDListEx(pidl, path.data(), kLongPathChars, GPFIDL_DEFAULT)) {
        // Shells without the long form: the classic call, MAX_PATH characters.
        path.assign(MAX_PATH, L'\0');
        if (!SHGetPathFromIDListW(pidl, path.data()))
            return false;
    }
    std::string narrow;
    return WideText::toUtf8(upToNul(path), narrow) && !narrow.empty() && writeWhole(narrow, pathBuffer, kMaxPath);
}

void WindowsShell::CoTaskMemFree(ItemList item)
{
    ::CoTaskMemFree(item);
}

void WindowsShell::cancelOpenBrowser()
{
    if (browsersOpen_ == 0)
        return;
    // Posted, so the browser closes from its own loop; it then returns as cancelled.
    for (void* dialog : threadDialogs()) {
        if (std::find(dialogsBefore_.begin(), dialogsBefore_.end(), dialog) == dialogsBefore_.end())
            PostMessageW(static_cast<HWND>(dialog), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
}

} // namespace kolvane
