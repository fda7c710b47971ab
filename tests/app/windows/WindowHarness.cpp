/*
 * Drives the program's window for the tests, either as a separate process that is polled for its
 * window and closed by message, or inside the test's own process. In the second case the test
 * thread is also the window's thread, so nothing queued is handled until a loop runs: the harness
 * empties the queue after each action. Work that must happen inside a nested loop is queued behind
 * a message to a hidden window, and whichever loop takes that message runs it. The dialog watcher
 * hands over dialogs the same way, from a hook on that thread.
 */
#include "tests/app/windows/WindowHarness.h"

#include "app/windows/Resources.h"

#include "platform/files/windows/WideText.h"


namespace kolvane::test {

std::wstring wide(const std::string& text)
{
    std::wstring result;
    WideText::toWide(text, result);
    return result;
}

std::string utf8(const std::wstring& text)
{
    std::string result;
    WideText::toUtf8(text, result);
    return result;
}

std::wstring windowText(HWND window)
{
    wchar_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

std::wstring className(HWND window)
{
    wchar_t buffer[64] = {};
    GetClassNameW(window, buffer, 64);
    return buffer;
}

std::vector<std::wstring> childTexts(HWND window)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(windowText(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::wstring programPath()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"kolvane.exe";
}

LaunchedProgram::LaunchedProgram(std::optional<WORD> showCommand, const std::wstring& arguments)
{
    // Quoted so that a folder with spaces in its name stays one argument.
    std::wstring command = L"\"" + programPath() + L"\"";
    if (!arguments.empty())
        command += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (showCommand) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = *showCommand;
    }
    // CreateProcessW may write into the command line, so it gets the string's own buffer. If it
    // fails, process_ stays zeroed, which close() and the destructor take as nothing to end.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
        return;
    // The program gets no further than its message loop, so this ends.
    while (!window_ && WaitForSingleObject(process_.hProcess, 50) == WAIT_TIMEOUT)
        EnumWindows(&LaunchedProgram::find, reinterpret_cast<LPARAM>(this));
}

LaunchedProgram::~LaunchedProgram()
{
    if (!process_.hProcess)
        return;
    if (!close())
        TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

void LaunchedProgram::settle() const
{
    DWORD_PTR ignored = 0;
    // A sent message is answered only once the window's thread takes it, so the return marks that
    // thread as responsive; after 5 s the wait is given up without a report.
    SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
}

std::optional<DWORD> LaunchedProgram::close()
{
    if (!process_.hProcess)
        return std::nullopt;
    if (window_ && IsWindow(window_))
        PostMessageW(window_, WM_CLOSE, 0, 0);
    DWORD exitCode = 0;
    // The process handle stays open until the destructor, so a second call after the program has
    // ended returns the same exit code at once.
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_.hProcess, &exitCode))
        return std::nullopt;
    return exitCode;
}

BOOL CALLBACK LaunchedProgram::find(HWND window, LPARAM self)
{
    auto* program = reinterpret_cast<LaunchedProgram*>(self);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == program->process_.dwProcessId && IsWindowVisible(window) && windowText(window) == L"こるばーね" &&
        GetDlgItem(window, IDC_BLINE0 + 5)) {
        program->window_ = window;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

Later::Later()
{
    window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Set before the procedure is replaced, since proc reads this pointer to find its queue.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Later::proc));
}

Later::~Later()
{
    DestroyWindow(window_);
}

void Later::post(std::function<void()> work)
{
    queue_.push_back(std::move(work));
    // One message for each queued function, so each WM_APP runs one, in the order posted.
    PostMessageW(window_, WM_APP, 0, 0);
}

LRESULT CALLBACK Later::proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        auto* self = reinterpret_cast<Later*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self->queue_.empty()) {
            // Taken off the queue before it runs: the work may itself run a message loop or post
            // more, and would otherwise meet itself at the front again.
            std::function<void()> work = std::move(self->queue_.front());
            self->queue_.pop_front();
            work();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

DialogWatch* DialogWatch::current_ = nullptr;

DialogWatch::DialogWatch(HWND except, std::function<void(HWND)> onDialog)
    : except_(except), onDialog_(std::move(onDialog))
{
    // The hook procedure carries no context, so it finds its object here; only one watch can be in
    // force at a time.
    current_ = this;
    hook_ = SetWindowsHookExW(WH_CBT, &DialogWatch::hook, nullptr, GetCurrentThreadId());
}

DialogWatch::~DialogWatch()
{
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
}

LRESULT CALLBACK DialogWatch::hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && current_) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        if (dialog != current_->except_ && className(dialog) == L"#32770") {
            DialogWatch* self = current_;
            // The hook is called before the activation is complete, so the dialog is handed over
            // later, from its own loop. It may be gone by then, hence the IsWindow check.
            self->later_.post([self, dialog] {
                if (IsWindow(dialog))
                    self->onDialog_(dialog);
            });
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

Harness::Harness(Shell* shell, bool realMessageBoxes)
{
    Win32MainWindow::MessageHook hook;
    if (!realMessageBoxes)
        hook = [this](const std::string& text) { messages.push_back(text); };
    window_ = std::make_unique<Win32MainWindow>(shell ? *shell : fake_, GetModuleHandleW(nullptr), hook,
                                                [this] { ++closed; });
    if (!window_->create())
        return;
    handle_ = window_->handle();
    window_->show();
    SetForegroundWindow(handle_);
    pump();
}

Harness::~Harness()
{
    // With window_ empty, the pump below dispatches leftover messages directly rather than through
    // the destroyed object.
    window_.reset();
    pump();
}

void Harness::pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (window_)
            window_->dispatch(message);
        else
            DispatchMessageW(&message);
    }
}

void Harness::press(const std::vector<WORD>& keys)
{
    type(keys);
    pump();
}

void Harness::type(const std::vector<WORD>& keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    // Released in reverse: Shift, Tab goes in as Shift down, Tab down, Tab up, Shift up, so the
    // modifier is held throughout.
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *--it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Harness::focus(int id)
{
    // TRUE says that wParam is a control's handle, not a direction to move in.
    SendMessageW(handle_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(id)), TRUE);
    pump();
}

void Harness::click(int id)
{
    // Sent, not posted: whatever the click starts, such as a whole pack, has run before this
    // returns.
    SendMessageW(item(id), BM_CLICK, 0, 0);
    pump();
}

} // namespace kolvane::test
