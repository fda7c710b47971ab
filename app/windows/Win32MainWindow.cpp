#include "app/windows/Win32MainWindow.h"

#include "app/windows/Resources.h"
#include "folder/FolderChoice.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/files/windows/WideText.h"

#include <commctrl.h>

#include <vector>

namespace kolvane {
namespace {

constexpr const wchar_t* kTitle = L"こるばーね";
constexpr int kClientWidth = 562;
constexpr int kClientHeight = 209;
constexpr int kLineLeft = 0;
constexpr int kLineWidth = 400;

// A fixed dialog frame with caption, icon, close box and system menu; no
// minimise or maximise box, no sizing border. Shown once laid out.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
constexpr DWORD kExStyle = 0;

// The window's own font is the platform's default dialog font; only the
// refresh button shows it.
constexpr const wchar_t* kDialogFace = L"MS Shell Dlg";
constexpr WORD kDialogPoints = 8;

// A dialog with no controls of its own: they are built in code at load. Its
// size in dialog units is a placeholder; the load sets it in pixels.
std::vector<WORD> dialogTemplate()
{
    std::vector<WORD> words;
    const auto dword = [&words](DWORD value) {
        words.push_back(LOWORD(value));
        words.push_back(HIWORD(value));
    };
    const auto text = [&words](const wchar_t* value) {
        for (; *value; ++value)
            words.push_back(static_cast<WORD>(*value));
        words.push_back(0);
    };
    dword(kStyle);
    dword(kExStyle);
    words.push_back(0); // no controls
    for (int i = 0; i < 4; ++i)
        words.push_back(i < 2 ? 0 : 100); // x, y, cx, cy
    words.push_back(0); // no menu
    words.push_back(0); // the standard dialog class
    text(kTitle);
    words.push_back(kDialogPoints);
    text(kDialogFace);
    return words;
}

HFONT makeGothicFont()
{
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    LOGFONTW font{};
    font.lfHeight = -MulDiv(9, pixelsPerInch, 72);
    font.lfWeight = FW_NORMAL;
    font.lfItalic = FALSE;
    font.lfUnderline = FALSE;
    font.lfStrikeOut = FALSE;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(font.lfFaceName, L"ＭＳ ゴシック", LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

std::wstring windowText(HWND control)
{
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

// IDC_* are narrow or wide by the UNICODE macro; the number is what counts.
HCURSOR systemCursor(const void* id)
{
    return LoadCursorW(nullptr, static_cast<LPCWSTR>(id));
}

std::wstring wide(const std::string& text)
{
    // The program's own texts are UTF-8; anything else shows as nothing rather than mojibake.
    std::wstring result;
    if (!WideText::toWide(text, result))
        result.clear();
    return result;
}

} // namespace

Win32MainWindow::Win32MainWindow(Shell& shell, HINSTANCE instance, MessageHook showMessage,
                                 std::function<void()> closed)
    : shell_(shell), instance_(instance), showMessage_(std::move(showMessage)), closed_(std::move(closed))
{
    if (!showMessage_) {
        showMessage_ = [this](const std::string& text) {
            MessageBoxW(window_, wide(text).c_str(), kTitle, MB_OK);
        };
    }
    if (!closed_)
        closed_ = [] { PostQuitMessage(0); };
}

Win32MainWindow::~Win32MainWindow()
{
    setBusyCursor(false);
    closed_ = nullptr;
    if (window_)
        DestroyWindow(window_);
    if (owner_)
        DestroyWindow(owner_);
    if (gothic_)
        DeleteObject(gothic_);
    for (HBRUSH brush : lineBrushes_) {
        if (brush)
            DeleteObject(brush);
    }
    for (HICON icon : {bigIcon_, smallIcon_, folderIcon_}) {
        if (icon)
            DestroyIcon(icon);
    }
}

bool Win32MainWindow::create()
{
    // Owned by a window that is never shown, so the window has no task-bar button.
    owner_ = CreateWindowExW(0, L"STATIC", kTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
    if (!owner_)
        return false;
    const std::vector<WORD> words = dialogTemplate();
    CreateDialogIndirectParamW(instance_, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), owner_,
                               &Win32MainWindow::dialogProc, reinterpret_cast<LPARAM>(this));
    return window_ != nullptr;
}

void Win32MainWindow::show(int showCommand)
{
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

INT_PTR CALLBACK Win32MainWindow::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32MainWindow* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Win32MainWindow*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->window_ = window;
    } else {
        self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    }
    return self ? self->handle(message, wParam, lParam) : FALSE;
}

INT_PTR Win32MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        Form_Load();
        return FALSE; // the load has put the focus on FolSet
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_FOLSET:
            FolSet_Click();
            return TRUE;
        case IDC_RE_SELECT:
            re_select_Click();
            return TRUE;
        case IDC_SETUPGO: // also Enter on a control that is not a push button
            SetupGo_Click();
            return TRUE;
        case IDC_SETUPC: // also Esc, wherever the focus is
            SetupC_Click();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE: // close box, Alt+F4, system menu
        requestClose();
        return TRUE;
    case WM_SETCURSOR:
        // Children ask their parent first, so this covers the whole window.
        if (!busyCursor_)
            return FALSE;
        SetCursor(systemCursor(IDC_WAIT));
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_QUERYENDSESSION:
        // The session may end soon after the answer: a command in hand stops
        // now, its outputs put back, and the window closes after it.
        if (guard_.running() != Command::None)
            requestClose();
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_ENDSESSION:
        if (wParam)
            requestClose();
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_DESTROY:
        window_ = nullptr;
        if (closed_)
            closed_();
        return FALSE;
    }
    return FALSE;
}

HBRUSH Win32MainWindow::colourStatic(HDC dc, HWND control)
{
    for (std::size_t i = 0; i < bLine.size(); ++i) {
        if (control == bLine[i])
            return lineBrushes_[i] ? lineBrushes_[i] : GetSysColorBrush(COLOR_INACTIVECAPTION);
    }
    if (control == PackFolder) {
        // Disabled, yet on the window colour like the other field; its text greyed.
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    // Labels: the dialog colour.
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
}

void Win32MainWindow::buildControls()
{
    gothic_ = makeGothicFont();
    const auto make = [this](DWORD exStyle, const wchar_t* windowClass, const wchar_t* text, DWORD style, int id) {
        HWND control = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | style, 0, 0, 0, 0, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(gothic_), FALSE);
        return control;
    };

    // Created in the tab order: the dialog manager moves the focus in creation order.
    L[0] = make(0, WC_STATICW, L"フォルダ", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, IDC_L0);
    FolSet = make(0, WC_BUTTONW, L"", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_ICON, IDC_FOLSET);
    PackFolder = make(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                      WS_VISIBLE | WS_TABSTOP | WS_DISABLED | ES_LEFT | ES_AUTOHSCROLL, IDC_PACKFOLDER);
    SetupGo = make(0, WC_BUTTONW, L"こるばーね(&P)", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDC_SETUPGO);
    SetupC = make(0, WC_BUTTONW, L"終了(&X)", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDC_SETUPC);
    // An exact pixel height needs LBS_NOINTEGRALHEIGHT. Hidden until the first folder choice.
    Fileview = make(WS_EX_CLIENTEDGE, WC_LISTBOXW, L"", WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, IDC_FILEVIEW);
    Viewpattern = make(WS_EX_CLIENTEDGE, WC_EDITW, L"txt", WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                       IDC_VIEWPATTERN);
    L[1] = make(0, WC_STATICW, L"拡張子", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, IDC_L1);
    L[2] = make(0, WC_STATICW,
                L"パックしたいテキストファイルのフォルダと拡張子を入力して、「こるばーね」ボタンをクリックして下さい",
                WS_VISIBLE | SS_LEFT | SS_NOPREFIX, IDC_L2);
    re_select = make(0, WC_BUTTONW, L"更新＞ (&R)", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDC_RE_SELECT);
    // Keeps the window's own font on purpose.
    SendMessageW(re_select, WM_SETFONT, SendMessageW(window_, WM_GETFONT, 0, 0), FALSE);

    // No length limit (0 means the most an edit control holds).
    SendMessageW(Viewpattern, EM_SETLIMITTEXT, 0, 0);

    const int iconSize = 32;
    folderIcon_ = static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(IDI_FOLDER), IMAGE_ICON, iconSize, iconSize, LR_DEFAULTCOLOR));
    SendMessageW(FolSet, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(folderIcon_));

    // Etched separators: a dark line with a white one right below it.
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF grey = RGB(128, 128, 128);
    const COLORREF colours[6] = {white, grey, white, 0, grey, white};
    for (std::size_t i = 0; i < bLine.size(); ++i) {
        bLine[i] = make(0, WC_STATICW, L"", WS_VISIBLE | SS_LEFT, IDC_BLINE0 + static_cast<int>(i));
        // bLine(3) follows the system's inactive title-bar colour.
        if (i != 3)
            lineBrushes_[i] = CreateSolidBrush(colours[i]);
    }

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               instance_, nullptr);
    addTooltip(FolSet, L"登録するフォルダを参照する");
    addTooltip(PackFolder, L"登録するフォルダを書いてください");
    addTooltip(SetupGo, L"この設定で完了");
    addTooltip(SetupC, L"キャンセルして戻る");
}

void Win32MainWindow::addTooltip(HWND control, const wchar_t* text)
{
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32MainWindow::Form_Load()
{
    buildControls();
    PlaceControls();

    bigIcon_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_KOLVANE), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_KOLVANE), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

    centreOnScreen();
    SendMessageW(window_, DM_SETDEFID, IDC_SETUPGO, 0);
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(FolSet), TRUE);
}

void Win32MainWindow::PlaceControls()
{
    // The frame and the title bar keep the sizes Windows gives them; only the
    // client area is fixed, in device pixels.
    RECT outer{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame Windows draws differs from the one it reported (a title
    // bar of another height), correct by what the client area came to.
    RECT client{};
    RECT window{};
    GetClientRect(window_, &client);
    GetWindowRect(window_, &window);
    if (client.right != kClientWidth || client.bottom != kClientHeight) {
        SetWindowPos(window_, nullptr, 0, 0, kClientWidth + (window.right - window.left) - client.right,
                     kClientHeight + (window.bottom - window.top) - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    MoveWindow(L[2], 5, 5, 396, 31, FALSE);
    MoveWindow(L[0], 5, 55, 66, 16, FALSE);
    MoveWindow(FolSet, 80, 50, 26, 26, FALSE);
    MoveWindow(PackFolder, 105, 50, 281, 26, FALSE);
    MoveWindow(L[1], 5, 90, 66, 16, FALSE);
    MoveWindow(Viewpattern, 80, 85, 86, 26, FALSE);
    MoveWindow(re_select, 165, 85, 116, 26, FALSE);
    MoveWindow(Fileview, 410, 5, kClientWidth - 6 - 410, kClientHeight - 3 - 5, FALSE);
    MoveWindow(SetupGo, 180, 170, 126, 31, FALSE);
    MoveWindow(SetupC, 305, 170, 96, 31, FALSE);

    const int lineY[6] = {81, 80, 46, 45, 115, 116};
    for (std::size_t i = 0; i < bLine.size(); ++i)
        MoveWindow(bLine[i], kLineLeft, lineY[i], kLineWidth, 1, FALSE);
}

void Win32MainWindow::centreOnScreen()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    RECT frame{};
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32MainWindow::dispatch(MSG& message)
{
    if (window_ && IsDialogMessageW(window_, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int Win32MainWindow::runMessageLoop()
{
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            return 1;
        dispatch(message);
    }
}

void Win32MainWindow::runCommand(Command command, const std::function<void()>& body)
{
    if (guard_.run(command, body))
        destroy();
}

Win32MainWindow* Win32MainWindow::browsing_ = nullptr;

void Win32MainWindow::FolSet_Click()
{
    runCommand(Command::Browse, [this] {
        // The browser has no owner, so the window keeps taking input while it is
        // open; its loop hands each message to this filter first.
        browsing_ = this;
        HHOOK filter = SetWindowsHookExW(WH_MSGFILTER, &Win32MainWindow::browserLoopFilter, nullptr,
                                         GetCurrentThreadId());
        FolderChoice(shell_).FolSet_Click(*this);
        if (filter)
            UnhookWindowsHookEx(filter);
        browsing_ = nullptr;
    });
}

LRESULT CALLBACK Win32MainWindow::browserLoopFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX && browsing_ && browsing_->window_) {
        auto* message = reinterpret_cast<MSG*>(lParam);
        const HWND window = browsing_->window_;
        if ((message->hwnd == window || IsChild(window, message->hwnd)) && IsDialogMessageW(window, message))
            return TRUE;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Win32MainWindow::re_select_Click()
{
    runCommand(Command::Refresh, [this] { RefreshCommand::re_select_Click(*this); });
}

void Win32MainWindow::SetupGo_Click()
{
    runCommand(Command::Pack, [this] {
        PackOperation::run(*this);
        // The pack restores the cursor itself; this only makes sure of it.
        setBusyCursor(false);
    });
}

void Win32MainWindow::SetupC_Click()
{
    requestClose();
}

void Win32MainWindow::requestClose()
{
    switch (guard_.requestClose()) {
    case CommandGuard::Close::Now:
        destroy();
        return;
    case CommandGuard::Close::CancelBrowser:
        shell_.cancelOpenBrowser();
        return;
    case CommandGuard::Close::AfterCommand:
        // The command in hand sees the request and ends early; runCommand
        // destroys the window once it has returned.
        return;
    }
}

void Win32MainWindow::destroy()
{
    if (window_)
        DestroyWindow(window_);
}

std::string Win32MainWindow::folderText() const
{
    return folderText_;
}

void Win32MainWindow::setFolderText(const std::string& text)
{
    folderText_ = text;
    SetWindowTextW(PackFolder, wide(displayName(text)).c_str());
}

std::string Win32MainWindow::displayName(const std::string& name) const
{
    constexpr char digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7F) {
            // U+2400 + the code, or U+2421 for DEL: E2 90 80..A1 in UTF-8.
            shown.push_back('\xE2');
            shown.push_back('\x90');
            shown.push_back(static_cast<char>(0x80 + (byte == 0x7F ? 0x21 : byte)));
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            for (const unsigned char b : {byte, next}) {
                shown += "\\x";
                shown.push_back(digits[b >> 4]);
                shown.push_back(digits[b & 0xF]);
            }
            ++i;
        } else {
            shown.push_back(name[i]);
        }
    }
    return shown;
}

std::string Win32MainWindow::extensionText() const
{
    // A text UTF-8 cannot hold (a lone surrogate) is no name Windows can make
    // here either: "?" is refused as an extension before anything is written.
    std::string text;
    return WideText::toUtf8(windowText(Viewpattern), text) ? text : std::string("?");
}

PackState& Win32MainWindow::packState()
{
    return state_;
}

void Win32MainWindow::showFileList()
{
    ShowWindow(Fileview, SW_SHOW);
}

void Win32MainWindow::fileListRefreshed()
{
    const MatchingFileList& list = state_.fileList;
    SendMessageW(Fileview, WM_SETREDRAW, FALSE, 0);
    SendMessageW(Fileview, LB_RESETCONTENT, 0, 0);
    std::size_t bytes = 0;
    for (const std::string& name : list.names())
        bytes += (name.size() + 1) * sizeof(wchar_t);
    SendMessageW(Fileview, LB_INITSTORAGE, list.count(), bytes);
    for (const std::string& name : list.names())
        SendMessageW(Fileview, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(displayName(name)).c_str()));
    SendMessageW(Fileview, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Fileview, nullptr, TRUE);
}

void Win32MainWindow::selectFileListEntry(std::size_t index)
{
    // Also scrolls the entry into view.
    SendMessageW(Fileview, LB_SETCURSEL, index, 0);
}

void Win32MainWindow::setBusyCursor(bool busy)
{
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    if (busy) {
        SetCursor(systemCursor(IDC_WAIT));
        return;
    }
    // Let the window under the pointer choose its own again.
    POINT at{};
    GetCursorPos(&at);
    HWND under = WindowFromPoint(at);
    if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
        const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
    } else {
        SetCursor(systemCursor(IDC_ARROW));
    }
}

void Win32MainWindow::processPendingEvents()
{
    // One pass: what is waiting now runs; a message posted or typed after the
    // pass began ends it, so the pump never chases a stream of input. Painting
    // is made only when nothing else waits and validates what it paints.
    const DWORD start = GetTickCount();
    MSG message{};
    while (!guard_.closeRequested() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the loop that owns it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(message);
        if (message.message != WM_PAINT && static_cast<LONG>(message.time - start) > 0)
            return;
    }
}

bool Win32MainWindow::cancelRequested() const
{
    return guard_.closeRequested();
}

void Win32MainWindow::showMessage(const std::string& text)
{
    showMessage_(text);
}

} // namespace kolvane
