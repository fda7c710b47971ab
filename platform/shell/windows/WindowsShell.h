#pragma once

#include "platform/shell/Shell.h"

#include <string>
#include <vector>

namespace kolvane {

// The Windows shell's folder browser. Texts reach it as UTF-8 and cross to the
// shell as UTF-16, so every folder name the shell can show can be chosen; item
// lists are the shell's own ITEMIDLIST pointers. Made and used on the window's
// thread, which it joins to a single-threaded COM apartment for its lifetime.
class WindowsShell : public Shell {
public:
    WindowsShell();
    ~WindowsShell() override;
    WindowsShell(const WindowsShell&) = delete;
    WindowsShell& operator=(const WindowsShell&) = delete;

    // nullptr for a text that is not UTF-8 or names nothing the shell knows.
    ItemList SHSimpleIDListFromPath(const std::string& path) override;
    // Runs the shell's modal browser on this thread. The display name is written
    // as UTF-8, NUL-terminated; one that does not fit kMaxPath is written empty.
    ItemList SHBrowseForFolder(BrowseRequest& request) override;
    // Long paths included; a path whose UTF-8 form does not fit kMaxPath comes
    // back empty (false), never cut short.
    bool SHGetPathFromIDList(ItemList item, char* pathBuffer) override;
    void CoTaskMemFree(ItemList item) override;
    // Cancels the browser this thread has open; nothing when none is.
    void cancelOpenBrowser() override;

private:
    bool comJoined_ = false;
    // The thread's dialog windows that existed when the open browser started:
    // the browser is the one dialog of the thread not among them.
    std::vector<void*> dialogsBefore_;
    int browsersOpen_ = 0;
};

} // namespace kolvane
