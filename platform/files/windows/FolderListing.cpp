#include "platform/files/FolderListing.h"

#include "platform/files/windows/WideText.h"

#include <windows.h>

namespace kolvane {

namespace {

constexpr DWORD kNotListed = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// A link (a reparse point that is not a folder) counts as what it leads to, as
// links are followed on POSIX: listed when that is a listable file, and not when
// it leads nowhere.
bool linkLeadsToListedFile(const std::wstring& folder, const wchar_t* name)
{
    std::wstring path = folder;
    path += name;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotListed) == 0;
}

} // namespace

FileResult FolderListing::regularFiles(const std::string& folder, const NameFilter& filter,
                                       std::vector<std::string>& names)
{
    std::wstring folderPath;
    FileResult made = WideText::longPath(folder, folderPath);
    if (!made.ok)
        return made;
    if (folderPath.back() != L'\\')
        folderPath += L'\\';
    const std::wstring everything = folderPath + L'*';

    // Every entry, matched on its long name here: the system's own matching also
    // takes the 8.3 alias, so "*.txt" would list "e.txtx" and "*.htm" "page.html".
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileExW(everything.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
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
        if (!WideText::toUtf8(found.cFileName, name) || !filter(name))
            continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
            && !linkLeadsToListedFile(folderPath, found.cFileName))
            continue;
        names.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
        return FileResult::failure(static_cast<int>(error));
    return FileResult::success();
}

} // namespace kolvane
