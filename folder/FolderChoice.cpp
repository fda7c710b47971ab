#include "folder/FolderChoice.h"

#include "folder/clsBrowsFolder.h"
#include "packing/FolderText.h"
#include "packing/RefreshCommand.h"

namespace kolvane {

namespace {
constexpr const char* kBrowserTitle = "パックするフォルダを選択";
}

std::string FolderChoice::ChooseFolder(std::string currentFolderText)
{
    clsBrowsFolder browser(shell_);
    browser.pDialogTitle(kBrowserTitle);
    browser.pUseDir(false);
    browser.pInitDir(nullptr);
    browser.pFlags(0);
    if (browser.mShowDialog())
        return browser.pPathName();
    return currentFolderText;
}

void FolderChoice::FolSet_Click(PackWindow& window)
{
    std::string folderText = ChooseFolder(window.folderText());
    // The window was closed while the browser was open: it wants nothing more.
    if (window.cancelRequested())
        return;
    apply(window, std::move(folderText));
}

void FolderChoice::apply(PackWindow& window, std::string chosen)
{
    const std::string folderText = FolderText::withClosingSeparator(std::move(chosen));
    window.setFolderText(folderText);
    window.showFileList();
    // Refreshes by the window's texts as they are now, and tells an unreadable folder.
    RefreshCommand::re_select_Click(window);
    // The flag says whether the folder text names a folder: the placeholder clears it.
    window.packState().intFolderSet = FolderText::isPlaceholder(folderText) ? 0 : 1;
}

} // namespace kolvane
