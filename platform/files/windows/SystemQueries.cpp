/*
 * Asks Windows for an open file's reparse tag and owner, and for the SIDs the process token
 * carries. Both ownerOf and process turn SIDs into text through textOf, so their answers can be
 * compared as plain strings. Callers reach the queries through current(), which follows one shared
 * pointer that replace() redirects.
 */
#include "platform/files/windows/SystemQueries.h"

#include "platform/files/windows/OwnedHandle.h"
#include "platform/files/windows/WideText.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace kolvane {

namespace {

const SystemQueries kSystem;
// Not owned: an object given to replace() must outlive its use here.
const SystemQueries* gInUse = &kSystem;

FileResult lastError()
{
    return FileResult::failure(static_cast<int>(GetLastError()));
}

FileResultOr<std::string> textOf(PSID sid)
{
    // The system allocates the string; text gives it back on every return below.
    OwnedLocal<wchar_t> text;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, text.receive()))
        return lastError();
    std::string utf8;
    if (!WideText::toUtf8(text.get(), utf8))
        return FileResult::failure(ERROR_INVALID_SID);
    return utf8;
}

// Fills buffer with one part of the token and returns a Win32 error code. The SIDs in the result
// point into buffer itself, so it must stay alive and unresized while they are read.
DWORD tokenPart(HANDLE token, TOKEN_INFORMATION_CLASS what, std::vector<BYTE>& buffer)
{
    DWORD size = 0;
    // Expected to fail for want of a buffer; what counts is the size it reports.
    GetTokenInformation(token, what, nullptr, 0, &size);
    if (size == 0)
        return GetLastError();
    buffer.resize(size);
    return GetTokenInformation(token, what, buffer.data(), size, &size) ? ERROR_SUCCESS : GetLastError();
}

} // namespace

unsigned long SystemQueries::reparseTag(PlatformFile file, unsigned long attributes) const
{
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return 0;
    FILE_ATTRIBUTE_TAG_INFO info {};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info))
        return 0;
    // Checked again on the handle's own attributes, since the tag means something only with that
    // bit set.
    return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? info.ReparseTag : 0;
}

FileResultOr<std::string> SystemQueries::ownerOf(PlatformFile file) const
{
    PSID owner = nullptr; // inside descriptor
    OwnedLocal<void> descriptor;
    // The error comes back as the return value, not through GetLastError.
    const DWORD error = GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                        nullptr, descriptor.receive());
    if (error != ERROR_SUCCESS)
        return FileResult::failure(static_cast<int>(error));
    // No owner at all (a volume without security): an empty text, nobody's.
    return owner == nullptr ? FileResultOr<std::string>(std::string()) : textOf(owner);
}

FileResultOr<SystemQueries::Process> SystemQueries::process() const
{
    OwnedToken token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.receive()))
        return lastError();
    std::vector<BYTE> user, owner, groups;
    DWORD error = tokenPart(token.get(), TokenUser, user);
    if (error == ERROR_SUCCESS)
        error = tokenPart(token.get(), TokenOwner, owner);
    if (error == ERROR_SUCCESS)
        error = tokenPart(token.get(), TokenGroups, groups);
    // The buffers hold copies, so the token can go before the SIDs are read.
    token.reset();
    if (error != ERROR_SUCCESS)
        return FileResult::failure(static_cast<int>(error));
    Process process;
    FileResultOr<std::string> text = textOf(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
    if (!text.ok())
        return text.result();
    process.user = *text;
    text = textOf(reinterpret_cast<TOKEN_OWNER*>(owner.data())->Owner);
    if (!text.ok())
        return text.result();
    process.newFileOwner = *text;
    const auto* list = reinterpret_cast<TOKEN_GROUPS*>(groups.data());
    for (DWORD i = 0; i < list->GroupCount; ++i) {
        // A logon session's SID names no owner.
        if ((list->Groups[i].Attributes & SE_GROUP_LOGON_ID) != 0)
            continue;
        // A group whose SID has no text is left out, while the user or owner failing ends the
        // call.
        text = textOf(list->Groups[i].Sid);
        if (text.ok())
            process.groups.push_back(*text);
    }
    return process;
}

const SystemQueries& SystemQueries::current()
{
    return *gInUse;
}

void SystemQueries::replace(const SystemQueries* queries)
{
    gInUse = queries != nullptr ? queries : &kSystem;
}

} // namespace kolvane
