#include "platform/files/InputFile.h"

#include "platform/files/windows/FileHandle.h"
#include "platform/files/windows/OpenFailure.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace kolvane {

namespace {

// Bytes asked of each read: small enough that a run is still in cache when the
// hook rewrites it.
constexpr std::size_t kChunk = 256 * 1024;
// Bytes asked of a read past the size the file had when opened: usually it finds the end.
constexpr std::size_t kProbe = 512;

FileResult readAll(HANDLE file, std::size_t sizeHint, TextBuffer& text, const InputFile::ChunkHook& hook)
{
    text.clear();
    // Room for the hook to double every run, for the probe that finds the end, and
    // for two bytes more.
    constexpr std::size_t kSlack = 2 * kProbe + 2;
    if (sizeHint > (SIZE_MAX - kSlack) / 2 || !text.reserve(2 * sizeHint + kSlack))
        return FileResult::failure(ERROR_NOT_ENOUGH_MEMORY);
    std::size_t readSoFar = 0;
    std::size_t pastEnd = kProbe; // grows once the file turns out longer than it was
    for (;;) {
        const std::size_t ask = readSoFar < sizeHint ? std::min(kChunk, sizeHint - readSoFar) : pastEnd;
        const std::size_t start = text.size();
        if (start > SIZE_MAX - 2 * ask - 2 || !text.reserve(start + 2 * ask + 2)) {
            text.clear();
            return FileResult::failure(ERROR_NOT_ENOUGH_MEMORY);
        }
        DWORD got = 0;
        if (!ReadFile(file, text.data() + start, static_cast<DWORD>(ask), &got, nullptr)) {
            const DWORD error = GetLastError();
            text.clear();
            return FileResult::failure(static_cast<int>(error));
        }
        text.setSize(start + got);
        if (got == 0)
            break;
        if (hook && !hook(text, start)) {
            text.clear();
            return FileResult::failure(ERROR_NOT_ENOUGH_MEMORY);
        }
        readSoFar += got;
        if (readSoFar >= sizeHint)
            pastEnd = readSoFar > sizeHint ? kChunk : kProbe;
    }
    return FileResult::success();
}

} // namespace

FileResult InputFile::readWhole(const FolderHandle& folder, const std::string& name, TextBuffer& text,
                                const ChunkHook& hook, const StopCheck& stop, Reach reach)
{
    return readWhole(folder.path() + name, text, hook, stop, reach);
}

FileResult InputFile::readWhole(const std::string& path, TextBuffer& text, const ChunkHook& hook)
{
    text.clear();
    std::wstring widePath;
    FileResult made = WideText::longPath(path, widePath);
    if (!made.ok)
        return made;
    // Other programs may go on reading, writing, renaming or deleting it meanwhile,
    // as on POSIX; one that holds the file without sharing makes this fail.
    FileHandle file(CreateFileW(widePath.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return OpenFailure::of(widePath, GetLastError());
    // Pipes, consoles and devices are refused: reading them could block.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return FileResult::failure(FileError::NotRegularFile);
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file.get(), &size))
        return FileResult::failure(static_cast<int>(GetLastError()));
    if (static_cast<std::uint64_t>(size.QuadPart) > SIZE_MAX)
        return FileResult::failure(ERROR_NOT_ENOUGH_MEMORY);

    FileResult result;
    try {
        result = readAll(file.get(), static_cast<std::size_t>(size.QuadPart), text, hook);
    } catch (const std::bad_alloc&) {
        text.clear();
        result = FileResult::failure(ERROR_NOT_ENOUGH_MEMORY);
    } catch (const std::length_error&) {
        text.clear();
        result = FileResult::failure(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (!result.ok)
        return result;
    if (!file.close()) {
        const DWORD error = GetLastError();
        text.clear();
        return FileResult::failure(static_cast<int>(error));
    }
    return result;
}

} // namespace kolvane
