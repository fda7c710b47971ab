// The Windows benchmark's reference packer: the same pack as kolvane-pack.exe (the
// same list, order, line rule and output) for a folder of plain files, written only
// to be as fast as its design allows, so that the Wine figures say how far the real
// pack is from its floor. Not shipped.
//
//   kolvane_floor.exe FOLDER EXTENSION      (FOLDER ending in \, an extension without * or ?)
//
// The design and the safety calls it keeps: the listing by FindFirstFileExW (basic
// information, large fetch), names matched on the long name and sorted; per input
// CreateFileW, FileStandardInfo (kind and size), ReadFile in 1 MiB chunks up to the
// size it had, CloseHandle; the line rule per chunk, a CR ending a chunk carried to
// the next; one journal record (a WriteFile in place) before each append and one
// WriteFile to an output handle opened once and held, shared for reading alone.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD kChunk = 1024 * 1024;

[[noreturn]] void die(const char* what, const std::wstring& name)
{
    std::fprintf(stderr, "kolvane_floor: %s %ls: error %lu\n", what, name.c_str(), GetLastError());
    std::exit(3);
}

wchar_t lower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring folded(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), lower);
    return text;
}

std::vector<std::wstring> matchingFiles(const std::wstring& folder, const std::wstring& extension)
{
    const std::wstring suffix = folded(L"." + extension);
    WIN32_FIND_DATAW found {};
    HANDLE find = FindFirstFileExW((folder + L"*" + suffix).c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    std::vector<std::pair<std::wstring, std::wstring>> keyed;
    if (find == INVALID_HANDLE_VALUE)
        return {};
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            continue;
        std::wstring name = found.cFileName;
        std::wstring key = folded(name);
        // The wildcard also meets short names: the long name must match.
        if (key.size() < suffix.size() || key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        keyed.emplace_back(std::move(key), std::move(name));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::wstring> names;
    for (auto& entry : keyed)
        names.push_back(std::move(entry.second));
    return names;
}

struct Output {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE journal = INVALID_HANDLE_VALUE;
    std::uint64_t size = 0;
};

void writeAll(HANDLE file, const char* data, std::size_t length, const std::wstring& name)
{
    while (length > 0) {
        DWORD put = 0;
        if (!WriteFile(file, data, static_cast<DWORD>(length), &put, nullptr) || put == 0)
            die("cannot write", name);
        data += put;
        length -= put;
    }
}

void append(Output& out, const char* data, std::size_t length, const std::wstring& name)
{
    char record[64];
    const int n = std::snprintf(record, sizeof record, "%llu %llu\n", static_cast<unsigned long long>(out.size),
                                static_cast<unsigned long long>(out.size + length));
    OVERLAPPED at {};
    DWORD put = 0;
    if (!WriteFile(out.journal, record, static_cast<DWORD>(n), &put, &at))
        die("cannot write the journal of", name);
    writeAll(out.file, data, length, name);
    out.size += length;
}

// The line rule on chunk[0, n) into to, a CR at its end judged with the next chunk.
std::size_t convert(const char* chunk, std::size_t n, bool last, bool& pendingCr, bool& endsLine, char& lastByte,
                    char* to)
{
    char* const start = to;
    if (n > 0) {
        if (pendingCr && chunk[0] != '\n')
            *to++ = '\n';
        for (std::size_t i = 0; i + 1 < n; ++i) {
            *to++ = chunk[i];
            if (chunk[i] == '\r' && chunk[i + 1] != '\n')
                *to++ = '\n';
        }
        *to++ = chunk[n - 1];
        pendingCr = chunk[n - 1] == '\r';
        const std::size_t length = static_cast<std::size_t>(to - start);
        endsLine = length >= 2 ? to[-2] == '\r' && to[-1] == '\n' : lastByte == '\r' && to[-1] == '\n';
        lastByte = to[-1];
    }
    if (last) {
        if (pendingCr) {
            *to++ = '\n';
        } else if (!endsLine) {
            *to++ = '\r';
            *to++ = '\n';
        }
        pendingCr = false;
        endsLine = true;
        lastByte = 0;
    }
    return static_cast<std::size_t>(to - start);
}

void packFile(const std::wstring& path, Output& out, char* chunk, char* converted)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        die("cannot open", path);
    FILE_STANDARD_INFO standard {};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) || standard.Directory)
        die("not a plain file:", path);
    const auto size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    std::uint64_t done = 0;
    bool pendingCr = false;
    bool endsLine = true;
    char lastByte = 0;
    for (;;) {
        const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>(kChunk, size - done));
        DWORD got = 0;
        if (ask > 0 && (!ReadFile(file, chunk, ask, &got, nullptr) || got == 0))
            die("cannot read", path);
        done += got;
        const bool last = done == size;
        if (last && !CloseHandle(file))
            die("cannot close", path);
        const std::size_t length = convert(chunk, got, last, pendingCr, endsLine, lastByte, converted);
        append(out, converted, length, path);
        if (last)
            return;
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kolvane_floor FOLDER\\ EXTENSION\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const std::wstring extension = argv[2];
    const std::vector<std::wstring> names = matchingFiles(folder, extension);
    std::vector<char> chunk(kChunk);
    std::vector<char> converted(2 * kChunk + 2);
    Output out;
    const std::wstring output = folder + L"alldata." + extension;
    out.file = CreateFileW(output.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out.file == INVALID_HANDLE_VALUE)
        die("cannot open", output);
    FILE_STANDARD_INFO standard {};
    if (!GetFileInformationByHandleEx(out.file, FileStandardInfo, &standard, sizeof standard))
        die("cannot look at", output);
    out.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    const std::wstring journal = folder + L".floor-journal." + extension;
    out.journal = CreateFileW(journal.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out.journal == INVALID_HANDLE_VALUE || !FlushFileBuffers(out.journal))
        die("cannot make the journal of", output);
    for (const std::wstring& name : names)
        packFile(folder + name, out, chunk.data(), converted.data());
    if (!FlushFileBuffers(out.file) || !CloseHandle(out.file))
        die("cannot finish", output);
    CloseHandle(out.journal);
    if (!DeleteFileW(journal.c_str()))
        die("cannot let the journal of", output);
    return 0;
}
