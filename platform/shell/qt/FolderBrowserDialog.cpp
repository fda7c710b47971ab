/*
 * Builds a tree of folders that is filled one level at a time and hands back the entry the user
 * confirms. Each tree node carries its item's path and kind in data roles: addItem writes them,
 * itemOf rebuilds a ShellItem from them, and loadChildren uses that item to find the next level.
 * The constructor creates and loads the top node itself; deeper nodes are loaded by the tree's
 * expansion signal. Paths travel as bytes, apart from the text shown.
 */
#include "platform/shell/qt/FolderBrowserDialog.h"

#include "platform/qt/FileNameText.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <string_view>

namespace kolvane {

namespace {

// Data kept in column 0 of a node: the path as a QByteArray, the kind as an int, and whether its
// children have been read.
enum Role {
    PathRole = Qt::UserRole,
    KindRole,
    LoadedRole,
};

// Kernel and virtual file systems that hold no user folders.
bool isPseudoFileSystem(const QByteArray& type)
{
    // Matched by exact name, so a type that is absent here, such as tmpfs, is not filtered out.
    static constexpr std::array<std::string_view, 22> kPseudo = {
        "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs",
        "devpts", "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs",
        "proc", "pstore", "ramfs", "rpc_pipefs", "securityfs", "sysfs", "tracefs",
        "rootfs",
    };
    const std::string_view name(type.constData(), static_cast<std::size_t>(type.size()));
    return std::find(kPseudo.begin(), kPseudo.end(), name) != kPseudo.end();
}

std::string childPath(const std::string& parent, const std::string& name)
{
    // Avoids a double slash below the root: "/" and "usr" give "/usr", while "/home" and "docs"
    // give "/home/docs".
    return !parent.empty() && parent.back() == '/' ? parent + name : parent + '/' + name;
}

std::string bytesOf(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The bytes in name build paths; shown serves only for display and sorting.
struct Subfolder {
    std::string name;
    QString shown;
};

// The folders in path, by their bytes: every name is listed, whatever its
// encoding. Links to folders count as folders; hidden ones (a leading dot) are
// left out. An unreadable folder has none.
std::vector<Subfolder> subfoldersOf(const std::string& path)
{
    std::vector<Subfolder> folders;
    std::error_code error;
    std::filesystem::directory_iterator it(path, std::filesystem::directory_options::skip_permission_denied,
                                           error);
    // A read failure ends the loop through the error code instead of an exception, and the folders
    // found so far are kept.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().native();
        if (name.empty() || name.front() == '.')
            continue;
        // The entry knows its type from the listing; only links need a look.
        std::error_code typeError;
        // This follows links, so a dangling one is skipped. Its separate error code keeps one bad
        // entry from ending the whole listing.
        if (!it->is_directory(typeError))
            continue;
        QString shown = FileNameText::display(name);
        folders.push_back({std::move(name), std::move(shown)});
    }
    // By the shown text, as a user reads it, letter case aside.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Bytes break ties between names that collate as equal, which keeps the order fixed: of "Docs"
    // and "docs", "Docs" comes first because 'D' (68) is below 'd' (100).
    std::sort(folders.begin(), folders.end(), [&](const Subfolder& a, const Subfolder& b) {
        const int order = collator.compare(a.shown, b.shown);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return folders;
}

} // namespace

FolderBrowserDialog::FolderBrowserDialog(const QString& title, const ShellItem* root,
                                         QWidget* owner)
    : QDialog(owner)
{
    setObjectName("folderBrowser");
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);
    resize(340, 420);

    title_ = new QLabel(title, this);
    title_->setObjectName("browserTitle");
    title_->setWordWrap(true);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("browserTree");
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);

    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("browserOk");
    ok_->setDefault(true);
    cancel_ = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel_->setObjectName("browserCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);

    connect(tree_, &QTreeWidget::itemExpanded, this, &FolderBrowserDialog::loadChildren);
    // Without a current item there is nothing to confirm, so OK is disabled.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ok_->setEnabled(current != nullptr); });
    connect(ok_, &QPushButton::clicked, this, &FolderBrowserDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The top is loaded by hand before it is expanded. If the expansion then signals itemExpanded,
    // the second loadChildren call returns at the loaded mark.
    QTreeWidgetItem* top = addItem(nullptr, root ? *root : desktop());
    loadChildren(top);
    top->setExpanded(true);
    tree_->setCurrentItem(top);
    tree_->setFocus();
}

ShellItem FolderBrowserDialog::desktop()
{
    const QString home = QDir::homePath();
    QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (path.isEmpty() || !QFileInfo(path).isDir() || QDir(path) == QDir(home))
        path = home;
    return {ShellItem::Kind::Desktop, bytesOf(QDir::cleanPath(QFileInfo(path).absoluteFilePath())),
            QString::fromUtf8(kDesktopName)};
}

QTreeWidgetItem* FolderBrowserDialog::addItem(QTreeWidgetItem* parent, const ShellItem& item)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    node->setText(0, item.displayName);
    // Kept as bytes, because a round trip through QString could alter a name that is not valid in
    // the file-system encoding.
    node->setData(0, PathRole, QByteArray::fromStdString(item.path));
    node->setData(0, KindRole, static_cast<int>(item.kind));
    node->setData(0, LoadedRole, false);
    // Whether a folder has subfolders is known only once it is read.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

ShellItem FolderBrowserDialog::itemOf(const QTreeWidgetItem* node)
{
    return {static_cast<ShellItem::Kind>(node->data(0, KindRole).toInt()),
            node->data(0, PathRole).toByteArray().toStdString(), node->text(0)};
}

void FolderBrowserDialog::loadChildren(QTreeWidgetItem* node)
{
    if (node->data(0, LoadedRole).toBool())
        return;
    // Marked before reading, so a folder is read once per dialog, even when it turns out empty or
    // unreadable; folders created on disk later do not appear under a loaded node.
    node->setData(0, LoadedRole, true);
    // From here on the expand arrow depends on whether children were really found.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);

    const ShellItem item = itemOf(node);
    if (item.kind == ShellItem::Kind::Computer) {
        addItem(node, {ShellItem::Kind::Folder, "/", QStringLiteral("/")});
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            // The root was added above, so the volume mounted there would be a duplicate.
            if (!volume.isValid() || !volume.isReady() || volume.rootPath() == "/"
                || isPseudoFileSystem(volume.fileSystemType()))
                continue;
            addItem(node, {ShellItem::Kind::Folder, bytesOf(volume.rootPath()), volume.displayName()});
        }
        // A Computer item has an empty path, so there is no folder to list for it.
        return;
    }
    // Home and Computer come ahead of the desktop's own subfolders, which the loop below adds as
    // for a plain folder.
    if (item.kind == ShellItem::Kind::Desktop) {
        addItem(node, {ShellItem::Kind::Folder, bytesOf(QDir::cleanPath(QDir::homePath())),
                       QString::fromUtf8(kHomeName)});
        addItem(node, {ShellItem::Kind::Computer, std::string(), QString::fromUtf8(kComputerName)});
    }
    for (const Subfolder& folder : subfoldersOf(item.path))
        addItem(node, {ShellItem::Kind::Folder, childPath(item.path, folder.name), folder.shown});
}

void FolderBrowserDialog::confirm()
{
    const QTreeWidgetItem* current = tree_->currentItem();
    if (!current)
        return;
    // Stored before accept(), which ends the caller's wait, after which chosen() is read.
    chosen_ = itemOf(current);
    accept();
}

} // namespace kolvane
