/*
 * Turns UTF-8 paths into wide, prefixed ones for Win32 calls that lock a file or set its
 * attributes.
 */
#include "tests/support/windows/WindowsFixture.h"

#include <windows.h>

namespace kolvane {

namespace {

std::wstring wide(const std::string& text)
{
    return TempFolder::native(text).wstring();
}

} // namespace

HeldFile::HeldFile(const std::string& path)
{
    // Share mode 0 makes other opens fail while the handle lives; OPEN_ALWAYS creates a missing
    // file.
    HANDLE handle = CreateFileW(longForm(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Failure is not a null handle, so it is mapped to nullptr for held() and the destructor.
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

HeldFile::~HeldFile()
{
    if (handle_ != nullptr)
        CloseHandle(handle_);
}

bool setAttributes(const std::string& path, unsigned long attributes)
{
    const std::wstring name = longForm(path);
    return SetFileAttributesW(name.c_str(), attributes)
        && (GetFileAttributesW(name.c_str()) & attributes) == attributes;
}

std::wstring longForm(const std::string& path)
{
    return L"\\\\?\\" + wide(path);
}

} // namespace kolvane
