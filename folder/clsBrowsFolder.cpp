#include "folder/clsBrowsFolder.h"

#include "platform/shell/CodePage.h"

namespace kolvane {

namespace {

// The text of a shell buffer: everything before its first NUL.
std::string upToNul(const std::string& buffer)
{
    return buffer.substr(0, buffer.find('\0'));
}

} // namespace

bool clsBrowsFolder::mShowDialog()
{
    BrowseRequest request;
    request.hwndOwner = pTarget_;
    request.ulFlags = pFlags_;
    request.lpszTitle = CodePage::toAnsi(pDialogTitle_);
    request.lpfn = nullptr;
    request.lParam = 0;
    request.iImage = 0;

    std::string pathBuffer(kMaxPath, '\0');
    std::string displayNameBuffer = pathBuffer;
    request.pszDisplayName = displayNameBuffer.data();

    ItemList madeRoot = nullptr;
    if (!pUseDir_) {
        request.pidlRoot = pInitDir_;
    } else if (!pUseInitDir_.empty()) {
        const std::string ansiRoot = CodePage::toAnsi(pUseInitDir_);
        madeRoot = shell_.SHSimpleIDListFromPath(ansiRoot);
        pUseInitDir_ = CodePage::fromAnsi(ansiRoot);
        request.pidlRoot = madeRoot;
    } else {
        request.pidlRoot = nullptr;
    }

    ItemList chosen = shell_.SHBrowseForFolder(request);
    if (madeRoot)
        shell_.CoTaskMemFree(madeRoot);

    pPathName_.clear();
    pDisplayName_.clear();
    if (chosen) {
        shell_.SHGetPathFromIDList(chosen, pathBuffer.data());
        pPathName_ = CodePage::fromAnsi(upToNul(pathBuffer));
        pDisplayName_ = CodePage::fromAnsi(upToNul(displayNameBuffer));
        shell_.CoTaskMemFree(chosen);
    }
    return !(pPathName_.empty() && pDisplayName_.empty());
}

} // namespace kolvane
