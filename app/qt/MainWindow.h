#pragma once

#include "packing/PackState.h"
#include "app/CommandGuard.h"
#include "app/PackPacing.h"
#include "app/WindowContent.h"
#include "packing/PackWindow.h"
#include "platform/shell/Shell.h"

#include <QDialog>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace kolvane {

class FileListModel;

// The program's only window. It builds its controls, lays them out in device
// pixels and forwards each button to the toolkit-free commands; everything it
// offers them goes through PackWindow.
//
// One command at a time: while a browse or a pack is under way (both let the
// window's events run), further browse, refresh and pack clicks are ignored.
// Closing during a pack stops the pack after the file in hand; closing while
// the browser is open cancels the browser. The window closes once that
// command has returned.
class MainWindow : public QDialog, public PackWindow {
    Q_OBJECT

public:
    // Shows one message; the default is the program's modal message box.
    using MessageHook = std::function<void(const std::string& text)>;

    // cancelBrowser closes an open folder browser as cancelled; it is called
    // when the window is closed while a browse is under way.
    explicit MainWindow(Shell& shell, std::function<void()> cancelBrowser = {},
                        MessageHook showMessage = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The family the window's texts ask for: the Windows gothic face's name,
    // for FontSubstitutes to map to a stand-in.
    static QString gothicFamily();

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
    void reject() override;

    // Chooses path (file-name bytes) as the browser would have: a folder given
    // at the start, as the desktop entry passes it.
    void chooseFolder(const std::string& path);

    // Ends the window as a stop signal asks: the open message box is closed,
    // later messages go to standard error instead of a box, and the window
    // closes as its close box does (a pack under way stops and puts its outputs
    // back; an open browser is cancelled).
    void stop();

    // The text shown for a file name or path, which are bytes: the form every
    // control of the window uses (see FileNameText).
    std::string displayName(const std::string& rawName) const override;

protected:
    // Drops a held key's repeats before they choose a command (KeyRepeat), in
    // this window and in the boxes it opens.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The window cannot be minimised: it has no task-bar entry to come back
    // from. A window manager that minimises it anyway sees it restored at once.
    void changeEvent(QEvent* event) override;

private:
    using Command = CommandGuard::Command;

    void FolSet_Click();
    void re_select_Click();
    void SetupGo_Click();
    void SetupC_Click();

    void Form_Load();
    void PlaceControls();

    void buildControls();
    QWidget* makeControl(const WindowContent::ControlDescription& d);
    // Gives widget what every control takes from its description (name, font,
    // tooltip, the name a screen reader gives it, start state) and files it
    // under control.
    void describe(QWidget* widget, WindowContent::Control control, const QFont& gothic);
    QWidget* widget(WindowContent::Control control) const;
    // Runs one command unless another is under way; closes the window
    // afterwards if it was asked to close meanwhile.
    void runCommand(Command command, const std::function<void()>& body);
    void applyHighlight(std::size_t index);

    Shell& shell_;
    std::function<void()> cancelBrowser_;
    MessageHook showMessage_;

    PackState state_;
    // The folder text byte for byte; the field shows it decoded.
    std::string folderText_;
    std::string extensionText_; // the extension field's text as file-name bytes
    FileListModel* model_ = nullptr;

    CommandGuard guard_;
    bool busyCursor_ = false;
    bool stopping_ = false;
    bool centred_ = false;

    // Events and the highlight during a pack, as both windows pace them.
    PackPacing pacing_;

    // Every control by WindowContent::Control, beside its own name below.
    std::array<QWidget*, WindowContent::kControlCount> controls_{};
    std::array<QLabel*, 3> L{};
    std::array<QFrame*, 6> bLine{};
    QPushButton* FolSet = nullptr;
    QLineEdit* PackFolder = nullptr;
    QLineEdit* Viewpattern = nullptr;
    QPushButton* re_select = nullptr;
    QListView* Fileview = nullptr;
    QPushButton* SetupGo = nullptr;
    QPushButton* SetupC = nullptr;
};

} // namespace kolvane
