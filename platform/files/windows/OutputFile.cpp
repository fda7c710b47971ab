#include "platform/files/OutputFile.h"

#include "platform/files/windows/FileHandle.h"
#include "platform/files/windows/HandleInfo.h"
#include "platform/files/windows/OpenFailure.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

#include <algorithm>

namespace kolvane {

namespace {

// Appends only: every write lands at the end. Readers may share the file; no
// other writer while it is held, so that the size checked before a write is
// the size the write starts from, and the size checked before a cut is the
// size that is cut.
constexpr DWORD kAppendAccess = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD kNoOtherWriter = FILE_SHARE_READ;
constexpr DWORD kAnyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Never through a link: the link itself is opened, and then refused.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

FileResult notPlain(const HandleInfo& info)
{
    return info.isFolder() ? OpenFailure::folder() : FileResult::failure(FileError::NotRegularFile);
}

FileResult lastError()
{
    return FileResult::failure(static_cast<int>(GetLastError()));
}

// Opens the plain file at path (never through a link) and tells its state.
FileResult openPlain(const std::wstring& path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags,
                     FileHandle& file, FileState& state)
{
    file = FileHandle(CreateFileW(path.c_str(), access, sharing, nullptr, disposition, kOpenFlags | flags, nullptr));
    if (!file.valid())
        return OpenFailure::of(path, GetLastError());
    HandleInfo info;
    FileResult described = HandleInfo::of(file.get(), info);
    if (!described.ok())
        return described;
    if (!info.isPlainFile())
        return notPlain(info);
    state = info.state();
    return FileResult::success();
}

FileResult openPlain(const std::string& path, DWORD access, DWORD sharing, FileHandle& file, FileState& state,
                     std::wstring& widePath)
{
    FileResult made = WideText::longPath(path, widePath);
    if (!made.ok())
        return made;
    return openPlain(widePath, access, sharing, OPEN_EXISTING, 0, file, state);
}

FileResult matches(const FileState& now, const FileState& expected, bool exact, std::uint64_t size)
{
    if (now.identity != expected.identity)
        return FileResult::failure(FileError::Replaced);
    if (exact ? now.size != expected.size : now.size < size)
        return FileResult::failure(FileError::ChangedByOther);
    return FileResult::success();
}

FileResult writeAll(HANDLE file, std::string_view data, std::uint64_t& written)
{
    written = 0;
    constexpr std::size_t kMostPerWrite = 1u << 30;
    while (!data.empty()) {
        const auto ask = static_cast<DWORD>(std::min(data.size(), kMostPerWrite));
        DWORD put = 0;
        const BOOL ok = WriteFile(file, data.data(), ask, &put, nullptr);
        written += put;
        if (!ok)
            return lastError();
        if (put == 0)
            return FileResult::failure(ERROR_WRITE_FAULT);
        data.remove_prefix(put);
    }
    return FileResult::success();
}

} // namespace

FileResult OutputFile::prepare(const std::string& path, FileState& state, bool& created)
{
    created = false;
    std::wstring widePath;
    FileResult made = WideText::longPath(path, widePath);
    if (!made.ok())
        return made;
    for (;;) {
        FileHandle file;
        // Opened for appending, so that an output nobody may write to is refused
        // before anything else happens.
        FileResult opened = openPlain(widePath, kAppendAccess, kNoOtherWriter, OPEN_EXISTING, 0, file, state);
        if (opened.ok())
            return file.close() ? FileResult::success() : lastError();
        if (opened.systemError != ERROR_FILE_NOT_FOUND)
            return opened;
        // Absent: make it, and only it, so that nobody else's file is ever taken for ours.
        opened = openPlain(widePath, kAppendAccess, kNoOtherWriter, CREATE_NEW, 0, file, state);
        if (!opened.ok()) {
            if (opened.systemError == ERROR_FILE_EXISTS || opened.systemError == ERROR_ALREADY_EXISTS)
                continue; // made meanwhile: look again
            return opened;
        }
        created = true;
        return file.close() ? FileResult::success() : lastError();
    }
}

FileResult OutputFile::append(const std::string& path, std::string_view data, const FileState& expected,
                              FileState& after)
{
    after = expected;
    FileHandle file;
    FileState before;
    std::wstring widePath;
    FileResult opened = openPlain(path, kAppendAccess, kNoOtherWriter, file, before, widePath);
    if (!opened.ok())
        return opened;
    FileResult same = matches(before, expected, true, 0);
    if (!same.ok())
        return same;
    std::uint64_t written = 0;
    FileResult wrote = writeAll(file.get(), data, written);
    // Where this call's bytes end, also after a write cut short.
    after = before;
    after.size += written;
    if (!wrote.ok())
        return wrote;
    return file.close() ? FileResult::success() : lastError();
}

FileResult OutputFile::state(const std::string& path, FileState& state)
{
    std::wstring widePath;
    FileResult made = WideText::longPath(path, widePath);
    if (!made.ok())
        return made;
    // Backup semantics, so that a folder opens too and is told as one.
    FileHandle file;
    return openPlain(widePath, FILE_READ_ATTRIBUTES, kAnyone, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, file,
                     state);
}

FileResult OutputFile::truncate(const std::string& path, const FileState& expected, bool exact, std::uint64_t size)
{
    FileHandle file;
    FileState now;
    std::wstring widePath;
    FileResult opened = openPlain(path, FILE_WRITE_DATA | FILE_READ_ATTRIBUTES, kNoOtherWriter, file, now, widePath);
    if (!opened.ok())
        return opened;
    FileResult same = matches(now, expected, exact, size);
    if (!same.ok())
        return same;
    // On the handle whose identity was checked: a file put in its place is never cut.
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end) || !file.flush())
        return lastError();
    return file.close() ? FileResult::success() : lastError();
}

FileResult OutputFile::remove(const std::string& path, const FileState& expected, bool exact)
{
    FileHandle file;
    FileState now;
    std::wstring widePath;
    FileResult opened =
        openPlain(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE, file, now, widePath);
    if (!opened.ok())
        return opened;
    FileResult same = matches(now, expected, exact, 0);
    if (!same.ok())
        return same;
    // On the handle whose identity was checked: a file put in its place is never removed.
    if (!file.removeName())
        return lastError();
    if (!file.close())
        return lastError();
    return FileHandle::flushFolderOf(widePath);
}

FileResult OutputFile::sync(const std::string& path, const FileIdentity& identity)
{
    FileHandle file;
    FileState now;
    std::wstring widePath;
    // Flushing needs write access; sharing as for an append.
    FileResult opened = openPlain(path, kAppendAccess, kNoOtherWriter, file, now, widePath);
    if (!opened.ok())
        return opened;
    if (now.identity != identity)
        return FileResult::failure(FileError::Replaced);
    if (!file.flush())
        return lastError();
    return file.close() ? FileResult::success() : lastError();
}

FileResult OutputFile::append(const FolderHandle& folder, const std::string& name, std::string_view data,
                              const FileState& expected, FileState& after)
{
    return append(folder.path() + name, data, expected, after);
}

} // namespace kolvane
