/*
 * Hands out heap strings as item lists and tracks them by address: all_ holds them until
 * destruction, live only until they are freed. Browses use up the prepared answers in order, and a
 * confirmed answer's path is read back through SHGetPathFromIDList.
 */
#include "tests/support/FakeShell.h"

#include <algorithm>
#include <cstring>

namespace kolvane {

FakeShell::~FakeShell()
{
    for (std::string* item : all_)
        delete item;
}

ItemList FakeShell::make(std::string path)
{
    auto* item = new std::string(std::move(path));
    all_.push_back(item);
    live.insert(item);
    return item;
}

ItemList FakeShell::SHSimpleIDListFromPath(const std::string& path)
{
    itemListsAskedFor.push_back(path);
    // A refused path puts nullptr in madeRoots as well, so its entries stay in step with
    // itemListsAskedFor.
    ItemList item = pathsWithoutItem.count(path) ? nullptr : make(path);
    madeRoots.push_back(item);
    return item;
}

ItemList FakeShell::SHBrowseForFolder(BrowseRequest& request)
{
    Browse seen;
    seen.owner = request.hwndOwner;
    seen.root = request.pidlRoot;
    seen.title = request.lpszTitle;
    seen.flags = request.ulFlags;
    seen.displayNameBufferBlank = request.pszDisplayName
        && std::all_of(request.pszDisplayName, request.pszDisplayName + kMaxPath,
                       [](char c) { return c == '\0'; });
    // A root that is not in all_ belongs to the caller and counts as usable; one made here must
    // still be live.
    const bool ours = std::find(all_.begin(), all_.end(), request.pidlRoot) != all_.end();
    seen.rootUsable = !request.pidlRoot || !ours || live.count(request.pidlRoot) == 1;
    browses.push_back(seen);

    if (whileOpen)
        whileOpen();

    // Picked after whileOpen returns, so the hook can still add the answer for this browse.
    const Answer answer = nextAnswer_ < answers.size() ? answers[nextAnswer_] : cancel();
    ++nextAnswer_;
    if (!answer.confirm)
        return nullptr;
    std::memcpy(request.pszDisplayName, answer.displayName.c_str(), answer.displayName.size() + 1);
    return make(answer.path);
}

bool FakeShell::SHGetPathFromIDList(ItemList item, char* pathBuffer)
{
    if (live.count(item) == 0) {
        badUses.push_back(item);
        pathBuffer[0] = '\0';
        return false;
    }
    const auto* path = static_cast<const std::string*>(item);
    std::memcpy(pathBuffer, path->c_str(), path->size() + 1);
    return !path->empty();
}

void FakeShell::CoTaskMemFree(ItemList item)
{
    // The string itself stays allocated until the destructor, so no later item can get its address
    // and be mistaken for it.
    if (live.erase(item) == 0)
        badFrees.push_back(item);
}

} // namespace kolvane
