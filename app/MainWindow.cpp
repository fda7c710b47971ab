/*
 * Builds the fixed-size main window, starts its three commands and gives them the window to work
 * on: folder text, extension, pack state, highlight, cursor and messages. Each button handler
 * passes its work through runCommand to guard_, which lets one command in at a time. A close takes
 * the same guard in closeEvent: it is accepted when idle, otherwise refused, and runCommand closes
 * again after the command returns. The file list lives in state_ and is shown through model_, so a
 * change to it must be followed by fileListRefreshed().
 */
#include "app/MainWindow.h"

#include "app/FileListModel.h"
#include "app/pictures/Pictures.h"
#include "folder/FolderChoice.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/toolkit/FileNameText.h"
#include "platform/toolkit/FocusMarkStyle.h"
#include "platform/toolkit/FontSubstitutes.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/SkipTaskbar.h"
#include "platform/toolkit/StopSignalNotifier.h"
#include "platform/toolkit/SystemColours.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

#include <initializer_list>
#include <limits>

namespace kolvane {
namespace {

const QString kTitle = QStringLiteral("こるばーね");

// The client area, without the frame. The list's width and height are worked out from these two,
// while the other controls have fixed places.
constexpr int kClientWidth = 562;
constexpr int kClientHeight = 209;
constexpr int kLineLeft = 0;
constexpr int kLineWidth = 400;
// About twelve list repaints a second while a pack walks the list: each costs
// over a millisecond, enough at thirty a second to slow a pack of small files by
// several per cent, and twelve still read as steady progress.
constexpr qint64 kHighlightIntervalMs = 80;

QFont gothicFont()
{
    QFont font(FontSubstitutes::gothicFamily());
    font.setPointSize(9);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// Object name for a member of a control array: arrayName("L", 2) gives "L(2)".
QString arrayName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The window colour behind the text in every state; while disabled the text is
// greyed, in a grey that stays readable on it.
void useWindowColours(QWidget* widget)
{
    // Starts from the widget's own palette, so that the roles not set here keep their colours.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, SystemColours::window());
    // Active and inactive get the same text colour, so the text does not change when the window
    // loses the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, SystemColours::windowText());
    palette.setColor(QPalette::Disabled, QPalette::Text, SystemColours::greyText());
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, SystemColours::greyText());
    widget->setPalette(palette);
}

} // namespace

// The shell is held by reference and must outlive the window. buildControls() has to come before
// Form_Load(), which places the controls through the pointers that buildControls() fills.
MainWindow::MainWindow(Shell& shell, std::function<void()> cancelBrowser, MessageHook showMessage,
                       QWidget* parent)
    : QDialog(parent), shell_(shell), cancelBrowser_(std::move(cancelBrowser)),
      showMessage_(std::move(showMessage))
{
    // Without a hook, messages go to a message box over this window. After this block showMessage_
    // can be called without a test. The font is read at each message, not here.
    if (!showMessage_) {
        showMessage_ = [this](const std::string& text) {
            MessageBox::show(this, kTitle, QString::fromStdString(text), font());
        };
    }
    setObjectName(QStringLiteral("kolvane"));
    setWindowTitle(kTitle);
    // CustomizeWindowHint drops the default title bar buttons, so only the title, the system menu
    // and the close button named here are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SystemColours::dialog());
    setPalette(palette);

    buildControls();
    Form_Load();
}

MainWindow::~MainWindow()
{
    // The override cursor belongs to the whole application and would otherwise stay after the
    // window is gone.
    setBusyCursor(false);
}

// Creates the controls as children of the window, which deletes them with itself. They get no
// position here; that is left to PlaceControls().
void MainWindow::buildControls()
{
    const QFont font = gothicFont();

    static const char* const labelTexts[3] = {
        "フォルダ",
        "拡張子",
        "パックしたいテキストファイルのフォルダと拡張子を入力して、「こるばーね」ボタンをクリックして下さい",
    };
    // The labels come first because the two text fields below take their accessible names from
    // L[0] and L[1].
    for (int i = 0; i < 3; ++i) {
        QLabel* label = new QLabel(QString::fromUtf8(labelTexts[i]), this);
        label->setObjectName(arrayName("L", i));
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFrameShape(QFrame::NoFrame);
        label->setFocusPolicy(Qt::NoFocus);
        label->setAccessibleName(label->text());
        L[static_cast<std::size_t>(i)] = label;
    }
    // Only the instruction is too long for one line; its rectangle in PlaceControls() is the
    // taller one.
    L[2]->setWordWrap(true);

    FolSet = new QPushButton(this);
    FolSet->setObjectName(QStringLiteral("FolSet"));
    FolSet->setFont(font);
    const QPixmap folder = Pictures::folderPicture();
    FolSet->setIcon(Pictures::folderIcon());
    // The icon is drawn at the full size of the picture rather than at the style's default icon
    // size.
    FolSet->setIconSize(folder.size());
    FolSet->setToolTip(QStringLiteral("登録するフォルダを参照する"));
    // The button has no caption, so its tooltip also serves as the name a screen reader gives.
    FolSet->setAccessibleName(FolSet->toolTip());

    PackFolder = new QLineEdit(this);
    PackFolder->setObjectName(QStringLiteral("PackFolder"));
    // Greyed text in thin smoothed strokes (a lone "/") fades to half its
    // contrast; drawn whole, as the classic bitmap faces are, it stays readable.
    QFont folderFont = font;
    folderFont.setStyleStrategy(QFont::NoAntialias);
    PackFolder->setFont(folderFont);
    PackFolder->setFrame(true);
    PackFolder->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PackFolder->setToolTip(QStringLiteral("登録するフォルダを書いてください"));
    PackFolder->setAccessibleName(L[0]->text());
    PackFolder->setAccessibleDescription(PackFolder->toolTip());
    // The user cannot type here; the text changes through setFolderText(), which keeps the raw
    // folder name beside it.
    PackFolder->setEnabled(false);
    useWindowColours(PackFolder);

    Viewpattern = new QLineEdit(QStringLiteral("txt"), this);
    Viewpattern->setObjectName(QStringLiteral("Viewpattern"));
    Viewpattern->setFont(font);
    Viewpattern->setFrame(true);
    Viewpattern->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Lifts QLineEdit's default limit of 32767 characters.
    Viewpattern->setMaxLength(std::numeric_limits<int>::max());
    Viewpattern->setAccessibleName(L[1]->text());
    useWindowColours(Viewpattern);
    // The pack reads the extension before every file: kept converted as it changes.
    extensionText_ = QFile::encodeName(Viewpattern->text()).toStdString();
    // Connected after the field got its first text, so that "txt" raises no signal here; the
    // assignment above covers it.
    connect(Viewpattern, &QLineEdit::textChanged, this,
            [this](const QString& text) { extensionText_ = QFile::encodeName(text).toStdString(); });

    // Keeps the dialog's own font on purpose.
    re_select = new QPushButton(QStringLiteral("更新＞ (&R)"), this);
    re_select->setObjectName(QStringLiteral("re_select"));
    // The accessible name leaves out the ampersand, which only marks the access key in the
    // caption.
    re_select->setAccessibleName(QStringLiteral("更新＞ (R)"));

    model_ = new FileListModel(
        state_.fileList, [this](const std::string& name) { return QString::fromStdString(displayName(name)); },
        this);
    Fileview = new QListView(this);
    Fileview->setObjectName(QStringLiteral("Fileview"));
    Fileview->setFont(font);
    Fileview->setModel(model_);
    // Lets the view measure one row and use its height for the rest, which keeps the layout of a
    // long list quick.
    Fileview->setUniformItemSizes(true);
    Fileview->setSelectionMode(QAbstractItemView::SingleSelection);
    Fileview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Fileview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Fileview->setAccessibleName(QStringLiteral("パックするファイル"));
    useWindowColours(Fileview);
    // Stays hidden until showFileList() is called.
    Fileview->setVisible(false);

    SetupGo = new QPushButton(QStringLiteral("こるばーね(&P)"), this);
    SetupGo->setObjectName(QStringLiteral("SetupGo"));
    SetupGo->setFont(font);
    SetupGo->setToolTip(QStringLiteral("この設定で完了"));
    SetupGo->setAccessibleName(QStringLiteral("こるばーね(P)"));
    SetupGo->setAccessibleDescription(SetupGo->toolTip());
    // Enter presses this button. Esc needs no button role, as it arrives through reject().
    SetupGo->setDefault(true);

    SetupC = new QPushButton(QStringLiteral("終了(&X)"), this);
    SetupC->setObjectName(QStringLiteral("SetupC"));
    SetupC->setFont(font);
    SetupC->setToolTip(QStringLiteral("キャンセルして戻る"));
    SetupC->setAccessibleName(QStringLiteral("終了(X)"));
    SetupC->setAccessibleDescription(SetupC->toolTip());

    // Etched separators: a dark line with a white one right below it.
    const QColor white(255, 255, 255);
    const QColor grey(128, 128, 128);
    // Indexed like lineY in PlaceControls(), and the pairs do not all start with the dark line:
    // bLine(1) is grey at y = 80 with the white bLine(0) at 81, while bLine(4) is grey at 115 with
    // the white bLine(5) at 116.
    const QColor lineColours[6] = {white, grey, white, SystemColours::inactiveTitleBar(), grey, white};
    for (int i = 0; i < 6; ++i) {
        QFrame* line = new QFrame(this);
        line->setObjectName(arrayName("bLine", i));
        line->setFrameShape(QFrame::NoFrame);
        line->setFocusPolicy(Qt::NoFocus);
        // A frame without a shape draws nothing itself; the line is seen only because its
        // background is filled with the Window colour set below.
        line->setAutoFillBackground(true);
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, lineColours[i]);
        line->setPalette(linePalette);
        line->setAccessibleName(QStringLiteral("区切り線"));
        bLine[static_cast<std::size_t>(i)] = line;
    }

    // Made after the controls, so that it outlives them when the window goes.
    auto* focusMark = new FocusMarkStyle;
    // QWidget::setStyle() does not take ownership, so the window is made the owner of the one
    // style that these controls share.
    focusMark->setParent(this);
    for (QWidget* control : std::initializer_list<QWidget*>{FolSet, re_select, SetupGo, SetupC, Fileview})
        control->setStyle(focusMark);

    // Disabled and hidden controls drop out of the chain by themselves.
    QWidget::setTabOrder(FolSet, PackFolder);
    QWidget::setTabOrder(PackFolder, SetupGo);
    QWidget::setTabOrder(SetupGo, SetupC);
    QWidget::setTabOrder(SetupC, Fileview);
    QWidget::setTabOrder(Fileview, Viewpattern);
    QWidget::setTabOrder(Viewpattern, re_select);
    FolSet->setFocus(Qt::OtherFocusReason);

    connect(FolSet, &QPushButton::clicked, this, [this] { FolSet_Click(); });
    connect(re_select, &QPushButton::clicked, this, [this] { re_select_Click(); });
    connect(SetupGo, &QPushButton::clicked, this, [this] { SetupGo_Click(); });
    connect(SetupC, &QPushButton::clicked, this, [this] { SetupC_Click(); });
}

void MainWindow::Form_Load()
{
    PlaceControls();
}

// Gives every control and line its fixed place, in pixels of the client area. The pointers must be
// set, so buildControls() has to have run.
void MainWindow::PlaceControls()
{
    // Qt sizes a window by its client area; the frame stays the platform's.
    setFixedSize(kClientWidth, kClientHeight);

    L[2]->setGeometry(5, 5, 396, 31);
    L[0]->setGeometry(5, 55, 66, 16);
    FolSet->setGeometry(80, 50, 26, 26);
    PackFolder->setGeometry(105, 50, 281, 26);
    L[1]->setGeometry(5, 90, 66, 16);
    Viewpattern->setGeometry(80, 85, 86, 26);
    re_select->setGeometry(165, 85, 116, 26);
    // Leaves 6 pixels free at the right and 3 at the bottom: 562 - 6 - 410 = 146 wide and 209 - 3
    // - 5 = 201 high.
    Fileview->setGeometry(410, 5, kClientWidth - 6 - 410, kClientHeight - 3 - 5);
    SetupGo->setGeometry(180, 170, 126, 31);
    SetupC->setGeometry(305, 170, 96, 31);

    // By index of bLine, not from top to bottom. The lines end at x = 400, 10 pixels short of the
    // list.
    const int lineY[6] = {81, 80, 46, 45, 115, 116};
    for (std::size_t i = 0; i < bLine.size(); ++i)
        bLine[i]->setGeometry(kLineLeft, lineY[i], kLineWidth, 1);
}

// Runs body unless another command is under way, then carries out a close that was put off
// meanwhile. By then the guard is idle again, so closeEvent() accepts this second close.
void MainWindow::runCommand(Command command, const std::function<void()>& body)
{
    if (guard_.run(command, body))
        close();
}

// Browse is the one command during which a close also calls cancelBrowser_.
void MainWindow::FolSet_Click()
{
    runCommand(Command::Browse, [this] { FolderChoice(shell_).FolSet_Click(*this); });
}

void MainWindow::re_select_Click()
{
    runCommand(Command::Refresh, [this] { RefreshCommand::re_select_Click(*this); });
}

// Runs the pack with the highlight throttled by selectFileListEntry(), which tells a pack from the
// other commands by the guard's state.
void MainWindow::SetupGo_Click()
{
    runCommand(Command::Pack, [this] {
        // An invalid clock makes the first entry of this pack show at once, however recently the
        // pack before it ended.
        highlightClock_.invalidate();
        pendingHighlight_.reset();
        PackOperation::run(*this);
        // A pack that stops before the last entry can leave a highlight held back; it is drawn
        // here so that the list shows the entry selected last.
        if (pendingHighlight_)
            applyHighlight(*pendingHighlight_);
        pendingHighlight_.reset();
        // The pack restores the cursor itself; this only makes sure of it.
        setBusyCursor(false);
    });
}

// Goes through closeEvent() like the close box, so that a command under way is asked to stop
// first.
void MainWindow::SetupC_Click()
{
    close();
}

// Esc ends up here. QDialog's own reject() would hide the dialog without asking the guard, so Esc
// is turned into an ordinary close. This does not loop, because closeEvent() does not call
// QDialog's version, which calls reject().
void MainWindow::reject()
{
    SetupC_Click();
}

// Centres the window on the free area of its screen the first time only, so that a later show
// leaves it where the user moved it. The taskbar setting is applied at every show.
void MainWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = this->screen())
            setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(),
                                            screen->availableGeometry()));
    }
    SkipTaskbar::apply(this);
}

// Undoes a minimise: the window comes back to the front as soon as the event loop is reached
// again.
void MainWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // After the state change has run its course, not inside it.
    QTimer::singleShot(0, this, [this] {
        // The window may have been restored before the timer fired; then there is nothing to undo.
        if (!isMinimized())
            return;
        // Clears the minimised flag alone, so that other state flags survive.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
        raise();
        activateWindow();
    });
}

// Decides on every close, whether from the close box, Esc, the exit button or runCommand().
void MainWindow::closeEvent(QCloseEvent* event)
{
    switch (guard_.requestClose()) {
    case CommandGuard::Close::Now:
        event->accept();
        return;
    case CommandGuard::Close::CancelBrowser:
        // The guard gives this answer once per window, so a second close while the browser is
        // still open does not cancel it again.
        if (cancelBrowser_)
            cancelBrowser_();
        break;
    case CommandGuard::Close::AfterCommand:
        break;
    }
    // The command in hand sees the request and ends early; runCommand closes
    // the window once it has returned.
    event->ignore();
}

// Gives back the name exactly as it was set, not the text of the field, which has been through
// displayName().
std::string MainWindow::folderText() const
{
    return folderText_;
}

// Keeps the raw name for the commands and shows its display form, as the two can differ.
void MainWindow::setFolderText(const std::string& text)
{
    folderText_ = text;
    PackFolder->setText(QString::fromStdString(displayName(text)));
}

// Returns the bytes made by QFile::encodeName at the last change of the field, so a call converts
// nothing.
std::string MainWindow::extensionText() const
{
    return extensionText_;
}

std::string MainWindow::displayName(const std::string& rawName) const
{
    return FileNameText::display(rawName).toStdString();
}

// Hands out the window's own state for the commands to change. After a change to its file list,
// call fileListRefreshed().
PackState& MainWindow::packState()
{
    return state_;
}

void MainWindow::showFileList()
{
    Fileview->setVisible(true);
}

void MainWindow::fileListRefreshed()
{
    // A held-back index belongs to the old entries and could point at another file in the new
    // list.
    pendingHighlight_.reset();
    model_->reload();
    // Laid out now, as part of the refresh, rather than at the first highlight
    // of a pack, where it would hold the window up between two files.
    if (Fileview->isVisible())
        Fileview->doItemsLayout();
}

// Outside a pack the entry is highlighted at once. During one, a highlight is drawn if 80 ms have
// passed since the last drawn one, otherwise only remembered. With calls at 0, 30, 60 and 90 ms,
// the first and the fourth are drawn, and the fourth drops the index kept from the third.
void MainWindow::selectFileListEntry(std::size_t index)
{
    if (guard_.running() != Command::Pack) {
        applyHighlight(index);
        return;
    }
    // The final entry skips the wait, so a full pack ends with it highlighted: of 5 entries, index
    // 4 gives 4 + 1 >= 5.
    const bool last = index + 1 >= state_.fileList.count();
    if (last || !highlightClock_.isValid() || highlightClock_.elapsed() >= kHighlightIntervalMs) {
        applyHighlight(index);
        // The interval counts from the last drawn highlight; held-back calls do not restart it.
        highlightClock_.start();
        pendingHighlight_.reset();
    } else {
        pendingHighlight_ = index;
    }
}

void MainWindow::applyHighlight(std::size_t index)
{
    // An index past the end is ignored, which also covers an empty list.
    if (index >= static_cast<std::size_t>(model_->rowCount()))
        return;
    const QModelIndex entry = model_->index(static_cast<int>(index));
    Fileview->setCurrentIndex(entry);
    Fileview->scrollTo(entry);
}

// Qt keeps override cursors on a stack. Acting only on a change keeps one push for one pop, so
// repeated calls with the same value are harmless.
void MainWindow::setBusyCursor(bool busy)
{
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// Called in the middle of a command, this can deliver clicks and a close. The guard ignores a
// second command, and closeEvent() only records the close, so the window is not closed under the
// running command.
void MainWindow::processPendingEvents()
{
    QCoreApplication::processEvents();
}

bool MainWindow::cancelRequested() const
{
    // A stop signal counts at once, even before the event loop has turned it into a close.
    return guard_.closeRequested() || StopSignalNotifier::received() != 0;
}

void MainWindow::showMessage(const std::string& text)
{
    showMessage_(text);
}

} // namespace kolvane
