/*
 * Fills a browse request from the stored properties, runs the shell's folder browser and turns the
 * item list it returns into path and display name, freeing the lists obtained on the way.
 */
#include "folder/clsBrowsFolder.h"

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
    request.lpszTitle = pDialogTitle_;
    request.lpfn = nullptr;
    request.lParam = 0;
    request.iImage = 0;

    std::string pathBuffer(kMaxPath, '\0');
    std::string displayNameBuffer = pathBuffer;
    request.pszDisplayName = displayNameBuffer.data();

    // Stays null when the root is the caller's pInitDir_, so that only a list made here is freed
    // below.
    ItemList madeRoot = nullptr;
    if (!pUseDir_) {
        request.pidlRoot = pInitDir_;
    } else if (!pUseInitDir_.empty()) {
        madeRoot = shell_.SHSimpleIDListFromPath(pUseInitDir_);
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
        pPathName_ = upToNul(pathBuffer);
        pDisplayName_ = upToNul(displayNameBuffer);
        shell_.CoTaskMemFree(chosen);
    }
    // An item without a file-system path still counts as chosen through its display name, so true
    // can come with an empty pPathName_.
    return !(pPathName_.empty() && pDisplayName_.empty());
}

} // namespace kolvane
