#include "app/qt/MainWindow.h"

#include "app/qt/FileListModel.h"
#include "app/KeyRepeat.h"
#include "app/WindowContent.h"
#include "app/pictures/qt/Pictures.h"
#include "folder/FolderChoice.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "platform/qt/FileNameText.h"
#include "platform/qt/FocusMarkStyle.h"
#include "platform/qt/InstantAccessKey.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/SkipTaskbar.h"
#include "platform/qt/StopSignalNotifier.h"
#include "platform/qt/SystemColours.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QAbstractItemView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

#include <cstdio>
#include <limits>

namespace kolvane {
namespace {

using Control = WindowContent::Control;

// About twelve list repaints a second while a pack walks the list: each costs
// over a millisecond, enough at thirty a second to slow a pack of small files by
// several per cent, and twelve still read as steady progress.

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString title()
{
    return text(WindowContent::title());
}

QFont gothicFont()
{
    QFont font(MainWindow::gothicFamily());
    font.setPointSize(WindowContent::kGothicPoints);
    font.setWeight(static_cast<QFont::Weight>(WindowContent::kGothicWeight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QRect rectOf(const WindowContent::Rect& rect)
{
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

QColor lineColour(WindowContent::LineColour colour)
{
    switch (colour) {
    case WindowContent::LineColour::InactiveTitleBar:
        return SystemColours::inactiveTitleBar();
    case WindowContent::LineColour::Grey:
        return QColor(128, 128, 128);
    case WindowContent::LineColour::White:
        break;
    }
    return QColor(255, 255, 255);
}

// The window colour behind the text in every state; while disabled the text is
// greyed, in a grey that stays readable on it.
void useWindowColours(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, SystemColours::window());
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, SystemColours::windowText());
    palette.setColor(QPalette::Disabled, QPalette::Text, SystemColours::greyText());
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, SystemColours::greyText());
    widget->setPalette(palette);
}

} // namespace

MainWindow::MainWindow(Shell& shell, std::function<void()> cancelBrowser, MessageHook showMessage,
                       QWidget* parent)
    : QDialog(parent), shell_(shell), cancelBrowser_(std::move(cancelBrowser)),
      showMessage_(std::move(showMessage))
{
    if (!showMessage_) {
        showMessage_ = [this](const std::string& text) {
            MessageBox::show(this, title(), QString::fromStdString(text), font());
        };
    }
    setObjectName(QStringLiteral("kolvane"));
    setWindowTitle(title());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SystemColours::dialog());
    setPalette(palette);

    buildControls();
    Form_Load();
    // The message boxes are windows of their own: the filter sees their keys too.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    setBusyCursor(false);
}

QString MainWindow::gothicFamily()
{
    return text(WindowContent::gothicFace());
}

QWidget* MainWindow::widget(Control control) const
{
    return controls_[static_cast<std::size_t>(control)];
}

// What every control takes from its description: name, font, tooltip, the
// name a screen reader gives it, and its start state.
void MainWindow::describe(QWidget* widget, Control control, const QFont& gothic)
{
    const WindowContent::ControlDescription& d = WindowContent::control(control);
    widget->setObjectName(text(d.name));
    if (d.font == WindowContent::Font::Gothic)
        widget->setFont(gothic);
    widget->setToolTip(text(d.tooltip));
    widget->setAccessibleName(text(d.accessibleName));
    if (!d.tooltip.empty() && d.tooltip != d.accessibleName)
        widget->setAccessibleDescription(text(d.tooltip));
    if (!d.enabledAtStart)
        widget->setEnabled(false);
    if (!d.shownAtStart)
        widget->setVisible(false);
    controls_[static_cast<std::size_t>(control)] = widget;
}

// One control of the kind d describes, with what every control of that kind
// takes from it.
QWidget* MainWindow::makeControl(const WindowContent::ControlDescription& d)
{
    switch (d.kind) {
    case WindowContent::Kind::Label: {
        auto* label = new QLabel(text(d.caption), this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFrameShape(QFrame::NoFrame);
        label->setFocusPolicy(Qt::NoFocus);
        label->setWordWrap(d.wraps);
        return label;
    }
    case WindowContent::Kind::PictureButton: {
        auto* button = new QPushButton(this);
        button->setIcon(Pictures::folderIcon());
        button->setIconSize(Pictures::folderPicture().size());
        return button;
    }
    case WindowContent::Kind::TextField: {
        auto* field = new QLineEdit(text(d.caption), this);
        field->setFrame(true);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setMaxLength(std::numeric_limits<int>::max());
        useWindowColours(field);
        return field;
    }
    case WindowContent::Kind::PushButton: {
        auto* button = new QPushButton(text(d.caption), this);
        // Enter's button; Esc reaches the cancel button through reject().
        button->setDefault(d.role == WindowContent::Role::Default);
        return button;
    }
    case WindowContent::Kind::FileList: {
        auto* list = new QListView(this);
        model_ = new FileListModel(
            state_.fileList, [this](const std::string& name) { return QString::fromStdString(displayName(name)); },
            this);
        list->setModel(model_);
        list->setUniformItemSizes(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        useWindowColours(list);
        return list;
    }
    }
    return nullptr;
}

void MainWindow::buildControls()
{
    const QFont font = gothicFont();
    // In row order: where two neighbours share a pixel column, the later one is drawn over it.
    for (const WindowContent::ControlDescription& d : WindowContent::controls()) {
        QWidget* control = makeControl(d);
        describe(control, d.control, font);
        // Access keys act at once, as Enter and Esc do.
        if (d.accessKey != 0)
            InstantAccessKey::install(static_cast<QPushButton*>(control));
    }
    // Made after the controls, so that it outlives them when the window goes.
    auto* focusMark = new FocusMarkStyle;
    focusMark->setParent(this);
    for (const WindowContent::ControlDescription& d : WindowContent::controls()) {
        if (d.kind != WindowContent::Kind::Label && d.kind != WindowContent::Kind::TextField)
            widget(d.control)->setStyle(focusMark);
    }
    L = {static_cast<QLabel*>(widget(Control::L0)), static_cast<QLabel*>(widget(Control::L1)),
         static_cast<QLabel*>(widget(Control::L2))};
    FolSet = static_cast<QPushButton*>(widget(Control::FolSet));
    PackFolder = static_cast<QLineEdit*>(widget(Control::PackFolder));
    Viewpattern = static_cast<QLineEdit*>(widget(Control::Viewpattern));
    re_select = static_cast<QPushButton*>(widget(Control::re_select));
    Fileview = static_cast<QListView*>(widget(Control::Fileview));
    SetupGo = static_cast<QPushButton*>(widget(Control::SetupGo));
    SetupC = static_cast<QPushButton*>(widget(Control::SetupC));

    // Greyed text in thin smoothed strokes (a lone "/") fades to half its
    // contrast; drawn whole, as the classic bitmap faces are, it stays readable.
    QFont folderFont = PackFolder->font();
    folderFont.setStyleStrategy(QFont::NoAntialias);
    PackFolder->setFont(folderFont);

    // The pack reads the extension before every file: kept converted as it changes.
    extensionText_ = QFile::encodeName(Viewpattern->text()).toStdString();
    connect(Viewpattern, &QLineEdit::textChanged, this,
            [this](const QString& text) { extensionText_ = QFile::encodeName(text).toStdString(); });

    for (std::size_t i = 0; i < bLine.size(); ++i) {
        const WindowContent::LineDescription& d = WindowContent::lines()[i];
        QFrame* line = new QFrame(this);
        line->setObjectName(text(d.name));
        line->setFrameShape(QFrame::NoFrame);
        line->setFocusPolicy(Qt::NoFocus);
        line->setAutoFillBackground(true);
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, lineColour(d.colour));
        line->setPalette(linePalette);
        line->setAccessibleName(text(WindowContent::lineAccessibleName()));
        bLine[i] = line;
    }

    // Labels never take the focus; disabled and hidden controls drop out of
    // the chain by themselves.
    QWidget* previous = nullptr;
    for (const Control control : WindowContent::tabOrder()) {
        if (WindowContent::control(control).kind == WindowContent::Kind::Label)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget(control));
        previous = widget(control);
    }
    FolSet->setFocus(Qt::OtherFocusReason);

    connect(FolSet, &QPushButton::clicked, this, [this] { FolSet_Click(); });
    connect(re_select, &QPushButton::clicked, this, [this] { re_select_Click(); });
    connect(SetupGo, &QPushButton::clicked, this, [this] { SetupGo_Click(); });
    connect(SetupC, &QPushButton::clicked, this, [this] { SetupC_Click(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A shortcut (an access key) is asked for first, as ShortcutOverride: taken
    // here, the key comes as a press, which is dropped.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat())
        return false;
    using Key = KeyRepeat::Key;
    using Target = KeyRepeat::Target;
    const int code = key->key();
    const Key which = code == Qt::Key_Return || code == Qt::Key_Enter ? Key::Enter
        : code == Qt::Key_Escape                                     ? Key::Escape
        : code == Qt::Key_Space                                      ? Key::Space
                                                                     : Key::Other;
    const Target target = qobject_cast<QLineEdit*>(watched) ? Target::TextField
        : qobject_cast<QAbstractItemView*>(watched)        ? Target::List
                                                            : Target::Button;
    if (!KeyRepeat::dropped(which, (key->modifiers() & Qt::AltModifier) != 0, target))
        return false;
    event->accept();
    return true;
}

void MainWindow::Form_Load()
{
    PlaceControls();
}

void MainWindow::PlaceControls()
{
    // Qt sizes a window by its client area; the frame stays the platform's.
    setFixedSize(WindowContent::kClientWidth, WindowContent::kClientHeight);

    for (const WindowContent::ControlDescription& d : WindowContent::controls())
        widget(d.control)->setGeometry(rectOf(d.rect));
    for (std::size_t i = 0; i < bLine.size(); ++i)
        bLine[i]->setGeometry(WindowContent::kLineLeft, WindowContent::lines()[i].y, WindowContent::kLineWidth, 1);
}

void MainWindow::runCommand(Command command, const std::function<void()>& body)
{
    if (guard_.run(command, body))
        close();
}

void MainWindow::chooseFolder(const std::string& path)
{
    runCommand(Command::Browse, [this, &path] { FolderChoice::apply(*this, path); });
}

void MainWindow::FolSet_Click()
{
    runCommand(Command::Browse, [this] { FolderChoice(shell_).FolSet_Click(*this); });
}

void MainWindow::re_select_Click()
{
    runCommand(Command::Refresh, [this] { RefreshCommand::re_select_Click(*this); });
}

void MainWindow::SetupGo_Click()
{
    runCommand(Command::Pack, [this] {
        pacing_.start();
        PackOperation::run(*this);
        if (const std::optional<std::size_t> pending = pacing_.pendingHighlight())
            applyHighlight(*pending);
        pacing_.start();
        // The pack restores the cursor itself; this only makes sure of it.
        setBusyCursor(false);
    });
}

void MainWindow::SetupC_Click()
{
    close();
}

void MainWindow::reject()
{
    SetupC_Click();
}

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

void MainWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // After the state change has run its course, not inside it.
    QTimer::singleShot(0, this, [this] {
        if (!isMinimized())
            return;
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        show();
        raise();
        activateWindow();
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    switch (guard_.requestClose()) {
    case CommandGuard::Close::Now:
        event->accept();
        return;
    case CommandGuard::Close::CancelBrowser:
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

std::string MainWindow::folderText() const
{
    return folderText_;
}

void MainWindow::setFolderText(const std::string& text)
{
    folderText_ = text;
    PackFolder->setText(QString::fromStdString(displayName(text)));
}

std::string MainWindow::extensionText() const
{
    return extensionText_;
}

std::string MainWindow::displayName(const std::string& rawName) const
{
    return FileNameText::display(rawName).toStdString();
}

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
    pacing_.start();
    model_->reload();
    // Laid out now, as part of the refresh, rather than at the first highlight
    // of a pack, where it would hold the window up between two files.
    if (Fileview->isVisible())
        Fileview->doItemsLayout();
}

void MainWindow::selectFileListEntry(std::size_t index)
{
    if (guard_.running() != Command::Pack) {
        applyHighlight(index);
        return;
    }
    const bool last = index + 1 >= state_.fileList.count();
    if (const std::optional<std::size_t> now = pacing_.highlight(index, last, PackPacing::Clock::now()))
        applyHighlight(*now);
}

void MainWindow::applyHighlight(std::size_t index)
{
    if (index >= static_cast<std::size_t>(model_->rowCount()))
        return;
    const QModelIndex entry = model_->index(static_cast<int>(index));
    Fileview->setCurrentIndex(entry);
    Fileview->scrollTo(entry);
}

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

void MainWindow::keepResponsive()
{
    if (pacing_.pumpDue(PackPacing::Clock::now()))
        processPendingEvents();
}

void MainWindow::processPendingEvents()
{
    pacing_.pumped(PackPacing::Clock::now());
    QCoreApplication::processEvents();
}

std::uint64_t MainWindow::flushPiece() const
{
    return PackPacing::kFlushPiece;
}

bool MainWindow::cancelRequested() const
{
    // A stop signal counts at once, even before the event loop has turned it into a close.
    return guard_.closeRequested() || StopSignalNotifier::received() != 0;
}

void MainWindow::showMessage(const std::string& text)
{
    if (stopping_) {
        // Nobody may be there to press OK, and the program must end.
        std::fprintf(stderr, "kolvane: %s\n", text.c_str());
        return;
    }
    showMessage_(text);
}

void MainWindow::stop()
{
    stopping_ = true;
    MessageBox::closeOpen();
    close();
}

} // namespace kolvane
