#include "platform/shell/qt/QtShell.h"

#include "platform/shell/qt/FolderBrowserDialog.h"
#include "platform/shell/qt/ShellItem.h"
#include "platform/qt/FileNameText.h"

#include <QApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kolvane {

namespace {

// The owner as a widget of this application; an unknown handle counts as none.
QWidget* ownerWidget(WindowHandle handle)
{
    if (handle == 0)
        return nullptr;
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
    // Paths are bytes here, and need not be valid in any encoding.
    std::error_code error;
    const std::filesystem::path folder(path);
    if (!std::filesystem::is_directory(folder, error))
        return nullptr;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error).lexically_normal();
    if (error)
        return nullptr;
    std::string text = absolute.native();
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const std::string name = text == "/" ? text : std::filesystem::path(text).filename().native();
    return new ShellItem{ShellItem::Kind::Folder, text, FileNameText::display(name)};
}

ItemList QtShell::SHBrowseForFolder(BrowseRequest& request)
{
    FolderBrowserDialog dialog(QString::fromLocal8Bit(request.lpszTitle),
                               static_cast<const ShellItem*>(request.pidlRoot),
                               ownerWidget(request.hwndOwner));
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
    pathBuffer[0] = '\0';
    if (!item)
        return false;
    const std::string& path = static_cast<const ShellItem*>(item)->path;
    // A path that does not fit is not given at all, never cut short.
    if (path.empty() || path.size() >= kMaxPath)
        return false;
    std::memcpy(pathBuffer, path.data(), path.size());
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
