#pragma once

#include "platform/files/PathStyle.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kolvane {

// Opaque reference to one item of the shell's namespace; nullptr means none
// (as a root: the top of the namespace). Made and released only by a Shell.
using ItemList = void*;
// Owner window of the browser, in the platform's pointer width; 0 means none.
using WindowHandle = std::uintptr_t;

// Size of the browser's text buffers, the terminating NUL included.
inline const std::size_t& kMaxPath = PathStyle::kMaxPath;

// The browser request, field for field as the shell takes it. Texts are the
// program's own UTF-8 (file-system bytes for paths); a shell converts them as
// its system needs.
struct BrowseRequest {
    WindowHandle hwndOwner = 0;
    ItemList pidlRoot = nullptr;
    char* pszDisplayName = nullptr; // kMaxPath chars; the shell writes the chosen item's name
    std::string lpszTitle;
    std::uint32_t ulFlags = 0;
    void* lpfn = nullptr;
    std::intptr_t lParam = 0;
    int iImage = 0; // written by the shell, not read
};

// The four shell operations the folder browser wrapper needs.
class Shell {
public:
    virtual ~Shell() = default;
    // An item list for path, or nullptr when none can be made.
    virtual ItemList SHSimpleIDListFromPath(const std::string& path) = 0;
    // Shows the modal browser; the confirmed item's list (its display name written
    // NUL-terminated into pszDisplayName), or nullptr when cancelled.
    virtual ItemList SHBrowseForFolder(BrowseRequest& request) = 0;
    // Writes the item's file-system path, NUL-terminated, into pathBuffer (kMaxPath
    // chars); an empty text for an item outside the file system or a path that does
    // not fit. True when a path was written.
    virtual bool SHGetPathFromIDList(ItemList item, char* pathBuffer) = 0;
    // Frees an item list this shell returned.
    virtual void CoTaskMemFree(ItemList item) = 0;
    // Closes a browser that is open on this thread as cancelled (its
    // SHBrowseForFolder gives nullptr); nothing when none is open. For the window
    // that is closed, or whose session ends, while the browser runs.
    virtual void cancelOpenBrowser() = 0;
};

} // namespace kolvane
