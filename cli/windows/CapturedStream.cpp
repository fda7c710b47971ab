/*
 * Opens a temporary file as a read and write stream in the constructor, reads it back in
 * contents() and closes it in the destructor. If a step of the opening fails, stream_ stays null
 * and contents() returns false.
 */
#include "cli/windows/CapturedStream.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

namespace kolvane {

CapturedStream::CapturedStream()
{
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"kvp", 0, name) == 0)
        return;
    // GetTempFileNameW has already created the file, so this opens it again, now to be deleted on
    // close.
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Without the handle nothing deletes the file on close, so it is removed by name.
        DeleteFileW(name);
        return;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_RDWR);
    if (fd < 0) {
        CloseHandle(file);
        return;
    }
    stream_ = _fdopen(fd, "w+b");
    // The descriptor owns the handle by now, so closing it closes, and so deletes, the file.
    if (stream_ == nullptr)
        _close(fd);
}

CapturedStream::~CapturedStream()
{
    if (stream_ != nullptr)
        std::fclose(stream_);
}

bool CapturedStream::contents(std::string& text)
{
    text.clear();
    if (stream_ == nullptr || std::fflush(stream_) != 0 || std::fseek(stream_, 0, SEEK_SET) != 0)
        return false;
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream_)) > 0)
        text.append(buffer, got);
    const bool ok = std::ferror(stream_) == 0;
    // Back to the end, so that later writes append; C also requires a reposition between reading
    // and writing one stream.
    std::fseek(stream_, 0, SEEK_END);
    return ok;
}

} // namespace kolvane
