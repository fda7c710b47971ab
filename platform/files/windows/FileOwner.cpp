#include "platform/files/windows/FileOwner.h"

#include <windows.h>

#include <aclapi.h>

#include <vector>

namespace kolvane {

namespace {

// The owner of handle's file, kept alive by descriptor (LocalFree it).
DWORD ownerOf(HANDLE handle, PSID& owner, PSECURITY_DESCRIPTOR& descriptor)
{
    owner = nullptr;
    descriptor = nullptr;
    return GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                           &descriptor);
}

DWORD tokenSid(HANDLE token, TOKEN_INFORMATION_CLASS what, std::vector<BYTE>& buffer)
{
    DWORD size = 0;
    GetTokenInformation(token, what, nullptr, 0, &size);
    if (size == 0)
        return GetLastError();
    buffer.resize(size);
    return GetTokenInformation(token, what, buffer.data(), size, &size) ? ERROR_SUCCESS : GetLastError();
}

} // namespace

FileResult FileOwner::same(void* first, void* second, bool& same)
{
    same = false;
    PSID a = nullptr, b = nullptr;
    PSECURITY_DESCRIPTOR da = nullptr, db = nullptr;
    DWORD error = ownerOf(first, a, da);
    if (error == ERROR_SUCCESS)
        error = ownerOf(second, b, db);
    if (error == ERROR_SUCCESS)
        same = a != nullptr && b != nullptr && EqualSid(a, b);
    LocalFree(da);
    LocalFree(db);
    return error == ERROR_SUCCESS ? FileResult::success() : FileResult::failure(static_cast<int>(error));
}

FileResult FileOwner::isOurs(void* handle, bool& ours)
{
    ours = false;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return FileResult::failure(static_cast<int>(GetLastError()));
    std::vector<BYTE> user, newOwner;
    DWORD error = tokenSid(token, TokenUser, user);
    if (error == ERROR_SUCCESS)
        error = tokenSid(token, TokenOwner, newOwner);
    CloseHandle(token);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (error == ERROR_SUCCESS)
        error = ownerOf(handle, owner, descriptor);
    if (error == ERROR_SUCCESS && owner != nullptr) {
        ours = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid)
            || EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(newOwner.data())->Owner);
    }
    LocalFree(descriptor);
    return error == ERROR_SUCCESS ? FileResult::success() : FileResult::failure(static_cast<int>(error));
}

} // namespace kolvane
