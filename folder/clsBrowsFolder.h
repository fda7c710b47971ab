#pragma once

#include "platform/shell/Shell.h"

#include <cstdint>
#include <string>

namespace kolvane {

// The shell's folder browser behind properties: set the owner, title, root and
// flags, call mShowDialog, then read the chosen item's path and display name.
// Talks to the shell only through the Shell it is given.
class clsBrowsFolder {
public:
    explicit clsBrowsFolder(Shell& shell) : shell_(shell) {}

    // File-system path of the item chosen at the last mShowDialog; empty when it has none.
    const std::string& pPathName() const { return pPathName_; }
    // The shell's display name of that item.
    const std::string& pDisplayName() const { return pDisplayName_; }

    // Shows the browser and waits for it to close; false when both answers are
    // empty (cancelled), true otherwise.
    bool mShowDialog();

    void pFlags(std::uint32_t enumNewFlags) { pFlags_ = enumNewFlags; }
    std::uint32_t pFlags() const { return pFlags_; }

    void pDialogTitle(const std::string& strNewTitle) { pDialogTitle_ = strNewTitle; }
    const std::string& pDialogTitle() const { return pDialogTitle_; }

    // The root while pUseDir is false; nullptr is the top of the namespace. Stays
    // the caller's: it must live through mShowDialog and is never freed here.
    ItemList pInitDir() const { return pInitDir_; }
    void pInitDir(ItemList enumNewRoot) { pInitDir_ = enumNewRoot; }

    // Which root counts: false = pInitDir, true = pUseInitDir.
    bool pUseDir() const { return pUseDir_; }
    void pUseDir(bool booUse) { pUseDir_ = booUse; }

    // Path of the root folder while pUseDir is true; empty = the top of the namespace.
    const std::string& pUseInitDir() const { return pUseInitDir_; }
    void pUseInitDir(const std::string& strNewRoot) { pUseInitDir_ = strNewRoot; }

    // Owner window of the browser; 0 = none.
    void pTarget(WindowHandle lngNewWindow) { pTarget_ = lngNewWindow; }
    WindowHandle pTarget() const { return pTarget_; }

private:
    Shell& shell_;
    WindowHandle pTarget_ = 0;
    std::uint32_t pFlags_ = 0;
    std::string pDialogTitle_;
    std::string pUseInitDir_;
    ItemList pInitDir_ = nullptr;
    bool pUseDir_ = false;
    std::string pPathName_;
    std::string pDisplayName_;
};

} // namespace kolvane
