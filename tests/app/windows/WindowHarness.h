#pragma once

#include "app/windows/Win32MainWindow.h"
#include "platform/shell/Shell.h"

#include <windows.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kolvane::test {

std::wstring wide(const std::string& text);
std::string utf8(const std::wstring& text);
std::wstring windowText(HWND window);
std::wstring className(HWND window);
// Every text of a window's children, in z order.
std::vector<std::wstring> childTexts(HWND window);

// Runs functions on this thread from whatever message loop is running: the
// pack's event pump, a message box, the folder browser.
class Later {
public:
    Later();
    ~Later();
    void post(std::function<void()> work);

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
    std::deque<std::function<void()>> queue_;
};

// Each dialog (message box, folder browser) of this thread that becomes
// active, other than except, is handed to onDialog from the loop it runs in.
class DialogWatch {
public:
    DialogWatch(HWND except, std::function<void(HWND dialog)> onDialog);
    ~DialogWatch();

private:
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam);
    static DialogWatch* current_;
    HWND except_;
    std::function<void(HWND)> onDialog_;
    HHOOK hook_ = nullptr;
    Later later_;
};

// A shell whose browser confirms the prepared paths, one per browse, then cancels.
class ScriptedShell : public Shell {
public:
    std::vector<std::string> paths;
    std::vector<WindowHandle> owners; // one per browse
    int cancels = 0;

    ItemList SHSimpleIDListFromPath(const std::string& path) override;
    ItemList SHBrowseForFolder(BrowseRequest& request) override;
    bool SHGetPathFromIDList(ItemList item, char* pathBuffer) override;
    void CoTaskMemFree(ItemList item) override;
    void cancelOpenBrowser() override;

private:
    std::size_t next_ = 0;
};

// A fresh folder under the temporary folder, removed with what it holds.
class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string path() const; // UTF-8, no closing separator
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::filesystem::path at(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// The window of this process, shown and active, with its messages recorded
// (or shown in real message boxes) and its closing counted.
class Harness {
public:
    explicit Harness(Shell* shell = nullptr, bool realMessageBoxes = false);
    ~Harness();

    Win32MainWindow& window() { return *window_; }
    HWND handle() const { return handle_; }
    HWND item(int id) const { return GetDlgItem(handle_, id); }
    ScriptedShell& scripted() { return scripted_; }

    // Runs what waits in the queue, through the window's keyboard handling.
    void pump();
    // Presses the keys together (modifiers first) and releases them, as input.
    void press(const std::vector<WORD>& keys);
    void focus(int id);
    void click(int id);

    std::vector<std::string> messages;
    int closed = 0;

private:
    ScriptedShell scripted_;
    std::unique_ptr<Win32MainWindow> window_;
    HWND handle_ = nullptr;
};

} // namespace kolvane::test
