#pragma once

#include "platform/shell/Shell.h"

#include <QPointer>

#include <vector>

namespace kolvane {

class FolderBrowserDialog;

// The shell for platforms without the Windows shell: a folder browser of Qt
// Widgets. Item lists are ShellItem objects on the heap. Needs a QApplication,
// and is used from its thread only.
class QtShell : public Shell {
public:
    QtShell() = default;
    QtShell(const QtShell&) = delete;
    QtShell& operator=(const QtShell&) = delete;

    // An existing folder (relative paths from the working folder), else nullptr.
    ItemList SHSimpleIDListFromPath(const std::string& path) override;
    // Shows the browser and runs the events until it closes. The owner, when
    // not 0, is a QWidget* of this application and is blocked meanwhile; without
    // one no window is blocked. The flags have no meaning here and are ignored.
    ItemList SHBrowseForFolder(BrowseRequest& request) override;
    bool SHGetPathFromIDList(ItemList item, char* pathBuffer) override;
    void CoTaskMemFree(ItemList item) override;

    // Closes every open browser as cancelled.
    void cancelOpenBrowser() override;
    bool isBrowserOpen() const;

private:
    std::vector<QPointer<FolderBrowserDialog>> open_;
};

} // namespace kolvane
