#pragma once

#include "app/windows/Win32MainWindow.h"
#include "platform/shell/Shell.h"
#include "tests/support/FakeShell.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kolvane::test {

std::wstring wide(const std::string& text);
std::string utf8(const std::wstring& text);
std::wstring windowText(HWND window);
std::wstring className(HWND window);
// Every text of a window's children, in z order.
std::vector<std::wstring> childTexts(HWND window);

// The real kolvane.exe, beside the test program.
std::wstring programPath();

// kolvane.exe started in a process of its own, with STARTF_USESHOWWINDOW and
// showCommand when one is given (as Explorer starts a shortcut), waited for
// until its window is shown with its last control or the process has died;
// arguments follow the program's name on its command line.
// Closed when the object goes, and ended if it does not close.
class LaunchedProgram {
public:
    explicit LaunchedProgram(std::optional<WORD> showCommand = std::nullopt, const std::wstring& arguments = {});
    ~LaunchedProgram();
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    // The window; nullptr when none came.
    HWND window() const { return window_; }
    // Returns once the window has handled the messages sent to it so far.
    void settle() const;
    // Asks the window to close: the program's exit code once it has ended,
    // nullopt if it has not within 10 s.
    std::optional<DWORD> close();

private:
    static BOOL CALLBACK find(HWND window, LPARAM self);
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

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

// The window of this process, shown and active, with its messages recorded
// (or shown in real message boxes) and its closing counted.
class Harness {
public:
    explicit Harness(Shell* shell = nullptr, bool realMessageBoxes = false);
    ~Harness();

    Win32MainWindow& window() { return *window_; }
    HWND handle() const { return handle_; }
    HWND item(int id) const { return GetDlgItem(handle_, id); }
    FakeShell& fake() { return fake_; }

    // Runs what waits in the queue, through the window's keyboard handling.
    void pump();
    // Presses the keys together (modifiers first) and releases them, as input.
    void press(const std::vector<WORD>& keys);
    // The same input, left for whatever loop runs next.
    static void type(const std::vector<WORD>& keys);
    void focus(int id);
    void click(int id);

    std::vector<std::string> messages;
    int closed = 0;

private:
    FakeShell fake_;
    std::unique_ptr<Win32MainWindow> window_;
    HWND handle_ = nullptr;
};

} // namespace kolvane::test
