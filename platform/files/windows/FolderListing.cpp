#include "platform/files/FolderListing.h"

#include "platform/files/FileHandle.h"
#include "platform/files/windows/FileOwner.h"
#include "platform/files/windows/HandleInfo.h"
#include "platform/files/windows/OwnedHandle.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

namespace kolvane {

namespace {

constexpr DWORD kNotListed = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// A symbolic link counts as the file it reaches when that is a listable file
// and has the link's owner, so that a link planted by one user never brings
// another user's file in.
bool isSameOwnerLinkToFile(const std::wstring& path)
{
    FileHandle link(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FileHandle target(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.valid() || !target.valid())
        return false;
    HandleInfo reached;
    if (!HandleInfo::of(target.get(), reached).ok() || !reached.onDisk || (reached.attributes & kNotListed) != 0)
        return false;
    const FileResultOr<bool> may = FileOwner::linkMayReach(link.get(), target.get());
    return may.ok() && *may;
}

} // namespace

FileResult FolderListing::regularFiles(const std::string& folder, const NameFilter& filter,
                                       std::vector<std::string>& names, Extras* extras)
{
    std::wstring folderPath;
    FileResult made = WideText::longFolderPath(folder, folderPath);
    if (!made.ok())
        return made;
    const std::wstring everything = folderPath + L'*';

    // Every entry, matched on its long name here: the system's own matching also
    // takes the 8.3 alias, so "*.txt" would list "e.txtx" and "*.htm" "page.html".
    WIN32_FIND_DATAW found {};
    const OwnedFind search(FindFirstFileExW(everything.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                            nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search.valid()) {
        const DWORD error = GetLastError();
        // A folder with no entries at all (an empty drive's root has no "." either).
        return error == ERROR_FILE_NOT_FOUND ? FileResult::success()
                                             : FileResult::failure(static_cast<int>(error));
    }
    DWORD error = ERROR_SUCCESS;
    do {
        if ((found.dwFileAttributes & kNotListed) != 0)
            continue;
        std::string name;
        // A name that is not valid UTF-16 cannot be named in the program's UTF-8:
        // it is left out rather than listed under a name that opens nothing.
        if (!WideText::toUtf8(found.cFileName, name))
            continue;
        const bool reparse = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        // Reparse points that stand for another name are links; the others
        // (cloud placeholders, deduplicated files) are the files themselves.
        const bool link = reparse && IsReparseTagNameSurrogate(found.dwReserved0);
        if (extras && extras->aside && !link && extras->aside(name)) {
            extras->asideNames.push_back(std::move(name));
            continue;
        }
        if (!filter(name))
            continue;
        if (link) {
            if (found.dwReserved0 != IO_REPARSE_TAG_SYMLINK
                || !isSameOwnerLinkToFile(folderPath + found.cFileName))
                continue;
            if (extras)
                extras->links.push_back(name);
        }
        names.push_back(std::move(name));
    } while (FindNextFileW(search.get(), &found));
    error = GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        return FileResult::failure(static_cast<int>(error));
    return FileResult::success();
}

} // namespace kolvane
