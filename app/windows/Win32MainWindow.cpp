#include "app/windows/Win32MainWindow.h"

#include "app/KeyRepeat.h"
#include "app/WindowContent.h"
#include "app/windows/AccessKeyCues.h"
#include "app/windows/AccessibleNames.h"
#include "app/windows/MonitorDpi.h"
#include "app/windows/Resources.h"
#include "folder/FolderChoice.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/files/windows/WideText.h"
#include "platform/text/ShownName.h"

#include <commctrl.h>

#include <bitset>

#include <iterator>
#include <utility>
#include <vector>

namespace kolvane {
namespace {

// WM_GETDPISCALEDSIZE of Windows 10 1703, which the headers give only to
// programs for that Windows.
constexpr UINT kGetDpiScaledSize = 0x02E4;
// Milliseconds between two pauses while one file is read.

using Control = WindowContent::Control;

std::wstring wide(std::string_view text)
{
    // The program's own texts are UTF-8; anything else shows as nothing rather than mojibake.
    std::wstring result;
    if (!WideText::toWide(text, result))
        result.clear();
    return result;
}

const std::wstring& title()
{
    static const std::wstring text = wide(WindowContent::title());
    return text;
}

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
    text(title().c_str());
    words.push_back(kDialogPoints);
    text(kDialogFace);
    return words;
}

// The gothic font's points at the monitor's DPI (its pixels per inch).
HFONT makeGothicFont(UINT dpi)
{
    LOGFONTW font{};
    font.lfHeight = -MulDiv(WindowContent::kGothicPoints, static_cast<int>(dpi), 72);
    font.lfWeight = WindowContent::kGothicWeight;
    font.lfItalic = FALSE;
    font.lfUnderline = FALSE;
    font.lfStrikeOut = FALSE;
    font.lfCharSet = WindowContent::kGothicCharSet;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(font.lfFaceName, wide(WindowContent::gothicFace()).c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

// The window's own font, as the dialog manager makes it from the template, at dpi.
HFONT makeDialogFont(UINT dpi)
{
    LOGFONTW font{};
    font.lfHeight = -MulDiv(kDialogPoints, static_cast<int>(dpi), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, kDialogFace, LF_FACESIZE);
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

// The dialog's identifier of each control, in the order of Control; the pack
// and exit buttons carry IDOK and IDCANCEL, which Enter and Esc choose.
constexpr std::pair<Control, int> kControlIds[] = {
    {Control::L2, IDC_L2},
    {Control::L0, IDC_L0},
    {Control::FolSet, IDC_FOLSET},
    {Control::PackFolder, IDC_PACKFOLDER},
    {Control::L1, IDC_L1},
    {Control::Viewpattern, IDC_VIEWPATTERN},
    {Control::re_select, IDC_RE_SELECT},
    {Control::Fileview, IDC_FILEVIEW},
    {Control::SetupGo, IDC_SETUPGO},
    {Control::SetupC, IDC_SETUPC},
};

constexpr bool inControlOrder()
{
    for (std::size_t i = 0; i < std::size(kControlIds); ++i) {
        if (static_cast<std::size_t>(kControlIds[i].first) != i)
            return false;
    }
    return std::size(kControlIds) == WindowContent::kControlCount;
}
static_assert(inControlOrder(), "one identifier for each control, in the order of Control");

int controlId(Control control)
{
    return kControlIds[static_cast<std::size_t>(control)].second;
}

struct ControlClass {
    DWORD exStyle;
    const wchar_t* windowClass;
    DWORD style;
};

ControlClass controlClass(const WindowContent::ControlDescription& d)
{
    ControlClass made{};
    switch (d.kind) {
    case WindowContent::Kind::Label:
        made = {0, WC_STATICW, SS_LEFT | SS_NOPREFIX};
        break;
    case WindowContent::Kind::PictureButton:
        made = {0, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON | BS_ICON};
        break;
    case WindowContent::Kind::TextField:
        made = {WS_EX_CLIENTEDGE, WC_EDITW, WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL};
        break;
    case WindowContent::Kind::PushButton:
        made = {0, WC_BUTTONW,
                static_cast<DWORD>(WS_TABSTOP | (d.role == WindowContent::Role::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON))};
        break;
    case WindowContent::Kind::FileList:
        // An exact pixel height needs LBS_NOINTEGRALHEIGHT.
        made = {WS_EX_CLIENTEDGE, WC_LISTBOXW, WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT};
        break;
    }
    if (d.shownAtStart)
        made.style |= WS_VISIBLE;
    if (!d.enabledAtStart)
        made.style |= WS_DISABLED;
    return made;
}

// The keys whose press this window has seen and whose release it has not.
std::bitset<256> gKeysDown;

// A held key repeats its key-down message with bit 30 set, the key having
// been down before (learn.microsoft.com/windows/win32/inputdev/wm-keydown);
// bit 29 tells Alt held. A repeat is one of a press this window saw: the
// flag follows the system's state of the key, which a key pressed elsewhere
// sets too. The key's target is the window the message is for, which the
// system makes the focus when it hands out a key. True for a repeat KeyRepeat drops.
bool droppedRepeat(const MSG& message, HWND field, HWND list)
{
    const std::size_t vk = message.wParam & 0xFF;
    if (message.message == WM_KEYUP || message.message == WM_SYSKEYUP) {
        gKeysDown.reset(vk);
        return false;
    }
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    const bool seenDown = gKeysDown.test(vk);
    gKeysDown.set(vk);
    if ((message.lParam & (1L << 30)) == 0 || !seenDown)
        return false;
    using Key = KeyRepeat::Key;
    using Target = KeyRepeat::Target;
    const Key key = vk == VK_RETURN ? Key::Enter : vk == VK_ESCAPE ? Key::Escape : vk == VK_SPACE ? Key::Space : Key::Other;
    const bool withAlt = message.message == WM_SYSKEYDOWN || (message.lParam & (1L << 29)) != 0;
    const Target target =
        message.hwnd == field ? Target::TextField : message.hwnd == list ? Target::List : Target::Button;
    return KeyRepeat::dropped(key, withAlt, target);
}

// The message box's own loop, while it is open: a held Enter neither closes it
// nor, once it has gone, packs again.
HHOOK gBoxFilter = nullptr;
LRESULT CALLBACK boxLoopFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX && droppedRepeat(*reinterpret_cast<MSG*>(lParam), nullptr, nullptr))
        return TRUE;
    return CallNextHookEx(gBoxFilter, code, wParam, lParam);
}

COLORREF lineColour(WindowContent::LineColour colour)
{
    return colour == WindowContent::LineColour::Grey ? RGB(128, 128, 128) : RGB(255, 255, 255);
}

} // namespace

Win32MainWindow::Win32MainWindow(Shell& shell, HINSTANCE instance, MessageHook showMessage,
                                 std::function<void()> closed)
    : shell_(shell), instance_(instance), showMessage_(std::move(showMessage)), closed_(std::move(closed))
{
    if (!showMessage_) {
        showMessage_ = [this](const std::string& text) {
            gBoxFilter = SetWindowsHookExW(WH_MSGFILTER, &boxLoopFilter, nullptr, GetCurrentThreadId());
            MessageBoxW(window_, wide(text).c_str(), title().c_str(), MB_OK);
            if (gBoxFilter)
                UnhookWindowsHookEx(gBoxFilter);
            gBoxFilter = nullptr;
        };
    }
    if (!closed_)
        closed_ = [] { PostQuitMessage(0); };
    // The reason is shown beside the window when the session is asked to end
    // (learn.microsoft.com/windows/win32/api/winuser/nf-winuser-shutdownblockreasoncreate).
    shutdownBlock_ = [](HWND window, const wchar_t* reason) {
        if (reason)
            ShutdownBlockReasonCreate(window, reason);
        else
            ShutdownBlockReasonDestroy(window);
    };
}

Win32MainWindow::~Win32MainWindow()
{
    setBusyCursor(false);
    closed_ = nullptr;
    if (window_)
        DestroyWindow(window_);
    if (owner_)
        DestroyWindow(owner_);
    // The fonts, brushes and icons go with their owners, after the windows.
}

bool Win32MainWindow::create()
{
    // Owned by a window that is never shown, so the window has no task-bar button.
    owner_ = CreateWindowExW(0, L"STATIC", title().c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
    if (!owner_)
        return false;
    const std::vector<WORD> words = dialogTemplate();
    CreateDialogIndirectParamW(instance_, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), owner_,
                               &Win32MainWindow::dialogProc, reinterpret_cast<LPARAM>(this));
    return window_ != nullptr;
}

void Win32MainWindow::show()
{
    // The window has one state, whatever the shortcut or `start /max` asked for.
    // The first ShowWindow of a process takes its show state from STARTUPINFO
    // when the starter set STARTF_USESHOWWINDOW, not from its argument
    // (learn.microsoft.com/windows/win32/api/winuser/nf-winuser-showwindow),
    // so whatever it made of the window is undone by a second call.
    ShowWindow(window_, SW_SHOWNORMAL);
    if (IsZoomed(window_) || IsIconic(window_) || !IsWindowVisible(window_))
        ShowWindow(window_, SW_RESTORE);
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
    case WM_SYSCOMMAND:
        // Maximise and minimise are refused however they are asked for (system
        // menu, title bar, keys); the low four bits are the system's own
        // (learn.microsoft.com/windows/win32/menurc/wm-syscommand).
        switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
        case SC_MINIMIZE:
            SetWindowLongPtrW(window_, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        return FALSE;
    case WM_GETMINMAXINFO: {
        // The window's own size is its only size, maximised or tracked
        // (learn.microsoft.com/windows/win32/winmsg/wm-getminmaxinfo).
        RECT frame{};
        GetWindowRect(window_, &frame);
        const POINT size{frame.right - frame.left, frame.bottom - frame.top};
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        if (size.x > 0 && size.y > 0) {
            limits->ptMaxSize = size;
            limits->ptMinTrackSize = size;
            limits->ptMaxTrackSize = size;
        }
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    case WM_UPDATEUISTATE: {
        // Sent to the window, and by it to each control, when Windows changes
        // the keyboard cues: the underlines stay shown.
        const std::vector<WPARAM> changes = AccessKeyCues::shownInstead(wParam);
        if (changes.size() == 1 && changes[0] == wParam)
            return FALSE;
        for (const WPARAM change : changes)
            DefWindowProcW(window_, WM_UPDATEUISTATE, change, lParam);
        return TRUE;
    }
    case WM_SETCURSOR:
        // Children ask their parent first, so this covers the whole window.
        if (!busyCursor_)
            return FALSE;
        SetCursor(systemCursor(IDC_WAIT));
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case kGetDpiScaledSize: {
        // Asked before a move to a monitor of another DPI: the frame there
        // around the same client area (learn.microsoft.com/windows/win32/hidpi/wm-getdpiscaledsize).
        *reinterpret_cast<SIZE*>(lParam) = frameSize(static_cast<UINT>(wParam));
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_DPICHANGED:
        dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_QUERYENDSESSION:
        // A pack asks the session to wait, with its reason shown beside the
        // window; the user may cancel the end or end it all the same
        // (learn.microsoft.com/windows/win32/shutdown/shutdown-changes-for-windows-vista).
        // Nothing else is under way that would lose work. A critical end cannot
        // be held back and may end the process soon after this answer: the pack
        // stops now and puts its outputs back
        // (learn.microsoft.com/windows/win32/shutdown/wm-queryendsession).
        if ((lParam & ENDSESSION_CRITICAL) != 0) {
            if (busyCursor_)
                requestClose();
            SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, busyCursor_ ? FALSE : TRUE);
        return TRUE;
    case WM_ENDSESSION:
        // Only now is the end certain: a pack stops after the read in hand and
        // its outputs are put back; a cancelled end leaves the pack running
        // (learn.microsoft.com/windows/win32/shutdown/wm-endsession).
        if (wParam)
            requestClose();
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_DESTROY:
        for (const Control control : WindowContent::tabOrder()) {
            const WindowContent::Kind kind = WindowContent::control(control).kind;
            if (kind == WindowContent::Kind::TextField || kind == WindowContent::Kind::FileList)
                AccessibleNames::clear(slot(control));
        }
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
            return lineBrushes_[i].valid() ? lineBrushes_[i].get() : GetSysColorBrush(COLOR_INACTIVECAPTION);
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
    dpi_ = MonitorDpi::of(window_);
    gothic_.reset(makeGothicFont(dpi_));
    const auto make = [this](DWORD exStyle, const wchar_t* windowClass, const wchar_t* text, DWORD style, int id) {
        return CreateWindowExW(exStyle, windowClass, text, WS_CHILD | style, 0, 0, 0, 0, window_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    };
    const auto windowFont = static_cast<WPARAM>(SendMessageW(window_, WM_GETFONT, 0, 0));

    // Created in the tab order: the dialog manager moves the focus in creation order.
    for (const Control control : WindowContent::tabOrder()) {
        const WindowContent::ControlDescription& d = WindowContent::control(control);
        const ControlClass made = controlClass(d);
        const HWND handle =
            make(made.exStyle, made.windowClass, wide(d.caption).c_str(), made.style, controlId(control));
        // The Dialog font is the window's own.
        SendMessageW(handle, WM_SETFONT,
                     d.font == WindowContent::Font::Gothic ? reinterpret_cast<WPARAM>(gothic_.get()) : windowFont, FALSE);
        slot(control) = handle;
    }

    // No length limit (0 means the most an edit control holds).
    SendMessageW(Viewpattern, EM_SETLIMITTEXT, 0, 0);

    const int iconSize = 32;
    folderIcon_.reset(static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(IDI_FOLDER), IMAGE_ICON, iconSize, iconSize, LR_DEFAULTCOLOR)));
    SendMessageW(FolSet, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(folderIcon_.get()));

    for (std::size_t i = 0; i < bLine.size(); ++i) {
        bLine[i] = make(0, WC_STATICW, L"", WS_VISIBLE | SS_LEFT, IDC_BLINE0 + static_cast<int>(i));
        SendMessageW(bLine[i], WM_SETFONT, reinterpret_cast<WPARAM>(gothic_.get()), FALSE);
        // The inactive title-bar colour follows the system's (colourStatic).
        const WindowContent::LineColour colour = WindowContent::lines()[i].colour;
        if (colour != WindowContent::LineColour::InactiveTitleBar)
            lineBrushes_[i].reset(CreateSolidBrush(lineColour(colour)));
    }

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               instance_, nullptr);
    for (const Control control : WindowContent::tabOrder()) {
        const WindowContent::ControlDescription& d = WindowContent::control(control);
        if (!d.tooltip.empty())
            addTooltip(slot(control), wide(d.tooltip).c_str());
    }
    // Screen readers name a field by the nearest label before it in the window
    // order, within its group (WS_GROUP): the extension's label is put right
    // before its field, and the list, which has no label, starts a group of its
    // own. Labels take no focus, so the Tab order stays the table's.
    SetWindowPos(slot(Control::L1), Fileview, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (const HWND groupStart : {Fileview, slot(Control::L1)})
        SetWindowLongPtrW(groupStart, GWL_STYLE, GetWindowLongPtrW(groupStart, GWL_STYLE) | WS_GROUP);
    // The picture button's text is its name (a BS_ICON button shows only its
    // picture); the fields and the list also get theirs as annotations, which
    // come before the label rule where the system has them.
    for (const Control control : WindowContent::tabOrder()) {
        const WindowContent::ControlDescription& d = WindowContent::control(control);
        if (d.kind == WindowContent::Kind::PictureButton)
            SetWindowTextW(slot(control), wide(d.accessibleName).c_str());
        if (d.kind == WindowContent::Kind::TextField || d.kind == WindowContent::Kind::FileList)
            AccessibleNames::give(slot(control), wide(d.accessibleName).c_str());
    }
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
    MonitorDpi::keepPixels(window_);
    PlaceControls();

    bigIcon_.reset(static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_KOLVANE), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
    smallIcon_.reset(static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_KOLVANE), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));

    centreOnScreen();
    for (const WindowContent::ControlDescription& d : WindowContent::controls()) {
        if (d.role == WindowContent::Role::Default)
            SendMessageW(window_, DM_SETDEFID, static_cast<WPARAM>(controlId(d.control)), 0);
    }
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(FolSet), TRUE);
    SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
}

SIZE Win32MainWindow::frameSize(UINT dpi) const
{
    const RECT outer = MonitorDpi::frameAround(RECT{0, 0, WindowContent::kClientWidth, WindowContent::kClientHeight},
                                               static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)),
                                               static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi);
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

void Win32MainWindow::sizeClientArea(const POINT* at)
{
    // The frame and the title bar keep the sizes Windows gives them at the
    // monitor's DPI; only the client area is fixed, in device pixels.
    constexpr int kClientWidth = WindowContent::kClientWidth;
    constexpr int kClientHeight = WindowContent::kClientHeight;
    const SIZE outer = frameSize(dpi_);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (at ? 0 : SWP_NOMOVE);
    SetWindowPos(window_, nullptr, at ? at->x : 0, at ? at->y : 0, outer.cx, outer.cy, flags);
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
}

void Win32MainWindow::dpiChanged(UINT dpi, const RECT& suggested)
{
    // The texts keep their points (the refresh button its 8) at the new DPI; every
    // rectangle and the client area keep their pixels. The window stays where
    // Windows puts it (learn.microsoft.com/windows/win32/hidpi/wm-dpichanged).
    dpi_ = dpi;
    OwnedFont gothic(makeGothicFont(dpi));
    OwnedFont dialogFont(makeDialogFont(dpi));
    for (const WindowContent::ControlDescription& d : WindowContent::controls()) {
        const HFONT font = d.font == WindowContent::Font::Gothic ? gothic.get() : dialogFont.get();
        SendMessageW(slot(d.control), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // The old fonts go once no control shows them.
    gothic_ = std::move(gothic);
    dialogFont_ = std::move(dialogFont);
    const POINT at{suggested.left, suggested.top};
    sizeClientArea(&at);
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void Win32MainWindow::PlaceControls()
{
    sizeClientArea(nullptr);

    for (const WindowContent::ControlDescription& d : WindowContent::controls())
        MoveWindow(slot(d.control), d.rect.left, d.rect.top, d.rect.width, d.rect.height, FALSE);
    for (std::size_t i = 0; i < bLine.size(); ++i)
        MoveWindow(bLine[i], WindowContent::kLineLeft, WindowContent::lines()[i].y, WindowContent::kLineWidth, 1,
                   FALSE);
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
    if (droppedRepeat(message, Viewpattern, Fileview))
        return;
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

void Win32MainWindow::chooseFolder(const std::string& path)
{
    runCommand(Command::Browse, [this, &path] { FolderChoice::apply(*this, path); });
}

LRESULT CALLBACK Win32MainWindow::browserLoopFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX && browsing_ && browsing_->window_) {
        auto* message = reinterpret_cast<MSG*>(lParam);
        const HWND window = browsing_->window_;
        const bool ours = message->hwnd == window || IsChild(window, message->hwnd);
        if (ours && droppedRepeat(*message, browsing_->Viewpattern, browsing_->Fileview))
            return TRUE;
        if (ours && IsDialogMessageW(window, message))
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
        // The session is held back while the pack writes (setBusyCursor).
        pacing_.start();
        PackOperation::run(*this);
        if (const std::optional<std::size_t> pending = pacing_.pendingHighlight())
            showHighlight(*pending);
        pacing_.start();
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
    const std::wstring shown = wide(displayName(text));
    SetWindowTextW(PackFolder, shown.c_str());
    // Scrolled to its end, where the folder's own name is: a long path shows
    // its last part, not only its drive and first folders.
    SendMessageW(PackFolder, EM_SETSEL, shown.size(), shown.size());
    SendMessageW(PackFolder, EM_SCROLLCARET, 0, 0);
}

std::string Win32MainWindow::displayName(const std::string& name) const
{
    return ShownName::forWindow(name);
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
    if (guard_.running() != Command::Pack) {
        showHighlight(index);
        return;
    }
    const bool last = index + 1 >= state_.fileList.count();
    if (const std::optional<std::size_t> now = pacing_.highlight(index, last, PackPacing::Clock::now()))
        showHighlight(*now);
}

void Win32MainWindow::showHighlight(std::size_t index)
{
    // Also scrolls the entry into view, which leaves part of the list to be
    // painted: painted now, not in the pause after the next file, so that the
    // list never shows an old highlight beside the new one meanwhile. A wait for
    // messages that does not wait is where a compositing system (Wine's X11
    // driver) puts what was painted on the screen; on Windows it returns at once.
    SendMessageW(Fileview, LB_SETCURSEL, index, 0);
    UpdateWindow(Fileview);
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32MainWindow::setBusyCursor(bool busy)
{
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    // The hourglass spans the pack's writing, and so does the hold on the
    // session: the outcome's box that follows holds back nothing.
    if (window_ && shutdownBlock_)
        shutdownBlock_(window_, busy ? L"パック中です" : nullptr);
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

void Win32MainWindow::keepResponsive()
{
    // Under the pack's command guard, at the pace both windows keep.
    if (pacing_.pumpDue(PackPacing::Clock::now()))
        processPendingEvents();
}

void Win32MainWindow::processPendingEvents()
{
    pacing_.pumped(PackPacing::Clock::now());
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

std::uint64_t Win32MainWindow::flushPiece() const
{
    return PackPacing::kFlushPiece;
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
