#pragma once

#include "app/CommandGuard.h"
#include "app/PackPacing.h"
#include "app/WindowContent.h"
#include "app/windows/OwnedGdi.h"
#include "packing/PackState.h"
#include "packing/PackWindow.h"
#include "platform/shell/Shell.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kolvane {

// The program's only window on Windows: a modeless dialog that builds its
// controls in code, lays them out in device pixels and forwards each button to
// the toolkit-free commands, which reach it only through PackWindow.
//
// One command at a time (CommandGuard): while a browse or a pack lets events
// run, further browse, refresh and pack clicks are ignored. Closing during a
// pack stops it after the read in hand and its outputs are put back; closing
// while the browser is open cancels the browser. While a pack runs the window
// asks the end of the session to wait; once the session ends all the same, it
// closes as above. The window is destroyed once the command in hand has returned.
class Win32MainWindow : public PackWindow {
public:
    // Shows one message; the default is MessageBoxW owned by the window.
    using MessageHook = std::function<void(const std::string& text)>;

    // instance holds the icons. closed runs once the window has been destroyed;
    // the default ends the message loop (PostQuitMessage(0)).
    Win32MainWindow(Shell& shell, HINSTANCE instance, MessageHook showMessage = {},
                    std::function<void()> closed = {});
    ~Win32MainWindow() override;
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;

    // Creates the hidden owner, the window and its controls, laid out and
    // centred but not yet shown. False when Windows refused.
    bool create();
    // Shows it in its normal state, the only one it has.
    void show();
    // The window; nullptr before create() and after it was destroyed.
    HWND handle() const { return window_; }

    // Asks the end of the session to wait for reason, or with nullptr no longer.
    // The default is ShutdownBlockReasonCreate / ShutdownBlockReasonDestroy.
    using ShutdownBlockHook = std::function<void(HWND window, const wchar_t* reason)>;
    void setShutdownBlock(ShutdownBlockHook hook) { shutdownBlock_ = std::move(hook); }

    // Chooses path as the browser would have (a folder given at the start).
    void chooseFolder(const std::string& path);

    // One message, with the window's keyboard (Tab, Enter, Esc, access keys).
    void dispatch(MSG& message);
    // The message loop of the program: until WM_QUIT; gives its exit code.
    int runMessageLoop();

    std::string folderText() const override;
    void setFolderText(const std::string& text) override;
    std::string extensionText() const override;
    PackState& packState() override;
    void showFileList() override;
    void fileListRefreshed() override;
    void selectFileListEntry(std::size_t index) override;
    void setBusyCursor(bool busy) override;
    void processPendingEvents() override;
    void keepResponsive() override;
    std::uint64_t flushPiece() const override;
    bool cancelRequested() const override;
    void showMessage(const std::string& text) override;
    // A name as the window shows it, in the list, the folder field and the
    // messages (ShownName::forWindow): no name breaks a line or hides a
    // character. The bytes stay what is packed.
    std::string displayName(const std::string& name) const override;

private:
    // Highlights entry index and paints the list at once.
    void showHighlight(std::size_t index);
    using Command = CommandGuard::Command;

    static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // While the browser's own loop runs: the window's keys still go through its dialog handling.
    static LRESULT CALLBACK browserLoopFilter(int code, WPARAM wParam, LPARAM lParam);
    static Win32MainWindow* browsing_;
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);

    void FolSet_Click();
    void re_select_Click();
    void SetupGo_Click();
    void SetupC_Click();

    void Form_Load();
    void PlaceControls();

    // The window's outer size around its client area at dpi.
    SIZE frameSize(UINT dpi) const;
    // Sizes the window around its client area at the DPI it is at, moved to at if given.
    void sizeClientArea(const POINT* at);
    // The window is on a monitor of another DPI now; suggested is where Windows puts it.
    void dpiChanged(UINT dpi, const RECT& suggested);

    void buildControls();
    HWND& slot(WindowContent::Control control) { return controls_[static_cast<std::size_t>(control)]; }
    void addTooltip(HWND control, const wchar_t* text);
    void centreOnScreen();
    // Runs one command unless another is under way; destroys the window
    // afterwards if it was asked to close meanwhile.
    void runCommand(Command command, const std::function<void()>& body);
    // A close by any way: now, or once the command in hand has stopped.
    void requestClose();
    void destroy();
    HBRUSH colourStatic(HDC dc, HWND control);

    Shell& shell_;
    HINSTANCE instance_;
    MessageHook showMessage_;
    std::function<void()> closed_;
    ShutdownBlockHook shutdownBlock_;

    PackState state_;
    // The folder text byte for byte; the field shows it as UTF-16.
    std::string folderText_;

    CommandGuard guard_;
    bool busyCursor_ = false;
    // Events and the highlight during a pack, as both windows pace them.
    PackPacing pacing_;

    HWND owner_ = nullptr;
    HWND window_ = nullptr;
    HWND tooltip_ = nullptr;
    // The DPI of the monitor the window is on, and the fonts made for it; the
    // refresh button shows the dialog's own font until the DPI changes.
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    OwnedFont gothic_;
    OwnedFont dialogFont_;
    OwnedIcon bigIcon_;
    OwnedIcon smallIcon_;
    OwnedIcon folderIcon_;
    std::array<OwnedBrush, 6> lineBrushes_;

    // Every control by WindowContent::Control; the names below are its entries.
    std::array<HWND, WindowContent::kControlCount> controls_{};
    HWND& FolSet = slot(WindowContent::Control::FolSet);
    HWND& PackFolder = slot(WindowContent::Control::PackFolder);
    HWND& Viewpattern = slot(WindowContent::Control::Viewpattern);
    HWND& re_select = slot(WindowContent::Control::re_select);
    HWND& Fileview = slot(WindowContent::Control::Fileview);
    HWND& SetupGo = slot(WindowContent::Control::SetupGo);
    HWND& SetupC = slot(WindowContent::Control::SetupC);
    std::array<HWND, 6> bLine{};
};

} // namespace kolvane
