/*
 * Implements the shell operations with Qt, handing out heap-allocated ShellItem objects as opaque
 * item lists that CoTaskMemFree deletes. SHSimpleIDListFromPath makes an item that can serve as
 * the root of SHBrowseForFolder, and SHGetPathFromIDList turns the chosen item back into a path.
 * While SHBrowseForFolder waits in a nested event loop, its dialog is registered in open_, which
 * cancelOpenBrowser and isBrowserOpen consult.
 */
#include "platform/shell/QtShell.h"

#include "platform/shell/FolderBrowserDialog.h"
#include "platform/shell/ShellItem.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace kolvane {

namespace {

// The owner as a widget of this application; an unknown handle counts as none.
QWidget* ownerWidget(WindowHandle handle)
{
    if (handle == 0)
        return nullptr;
    // The handle is compared with the addresses of existing widgets and is not dereferenced before
    // one matches.
    const QWidgetList widgets = QApplication::allWidgets();
    const auto found = std::find_if(widgets.begin(), widgets.end(), [handle](QWidget* widget) {
        return reinterpret_cast<WindowHandle>(widget) == handle;
    });
    return found == widgets.end() ? nullptr : (*found)->window();
}

} // namespace

ItemList QtShell::SHSimpleIDListFromPath(const std::string& path)
{
    if (path.empty())
        return nullptr;
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!info.isDir())
        return nullptr;
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    // The root has no last component, so fileName() would be empty; "/home/a/../b" becomes path
    // "/home/b" with name "b".
    const QString name = absolute == "/" ? absolute : QFileInfo(absolute).fileName();
    return new ShellItem{ShellItem::Kind::Folder, absolute, name};
}

ItemList QtShell::SHBrowseForFolder(BrowseRequest& request)
{
    FolderBrowserDialog dialog(QString::fromLocal8Bit(request.lpszTitle),
                               static_cast<const ShellItem*>(request.pidlRoot),
                               ownerWidget(request.hwndOwner));
    // show() returns at once, so this local loop does the waiting until the dialog emits finished.
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    open_.emplace_back(&dialog);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    loop.exec();
    open_.erase(std::remove(open_.begin(), open_.end(), &dialog), open_.end());

    request.iImage = 0;
    if (dialog.result() != QDialog::Accepted)
        return nullptr;
    ShellItem chosen = dialog.chosen();
    if (request.pszDisplayName) {
        const QByteArray name = chosen.displayName.toLocal8Bit();
        const std::size_t length = std::min<std::size_t>(name.size(), kMaxPath - 1);
        std::memcpy(request.pszDisplayName, name.constData(), length);
        request.pszDisplayName[length] = '\0';
    }
    return new ShellItem(std::move(chosen));
}

bool QtShell::SHGetPathFromIDList(ItemList item, char* pathBuffer)
{
    if (!pathBuffer)
        return false;
    // Terminated before the other checks, so every later return of false leaves an empty string.
    pathBuffer[0] = '\0';
    if (!item)
        return false;
    // A Computer item has an empty path and fails the check below, as does a path of kMaxPath
    // bytes, which would leave no room for the NUL.
    const QByteArray path = QFile::encodeName(static_cast<const ShellItem*>(item)->path);
    // A path that does not fit is not given at all, never cut short.
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= kMaxPath)
        return false;
    std::memcpy(pathBuffer, path.constData(), static_cast<std::size_t>(path.size()));
    pathBuffer[path.size()] = '\0';
    return true;
}

void QtShell::CoTaskMemFree(ItemList item)
{
    delete static_cast<ShellItem*>(item);
}

void QtShell::cancelOpenBrowser()
{
    // Innermost first; each reject ends that browser's wait. One already closed
    // (its wait about to end) keeps the answer it was closed with.
    const auto open = open_;
    // Walking the copy keeps the iterators valid if open_ changes meanwhile.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (*it && (*it)->isVisible())
            (*it)->reject();
    }
}

bool QtShell::isBrowserOpen() const
{
    return !open_.empty();
}

} // namespace kolvane
