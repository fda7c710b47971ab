#pragma once

#include "platform/shell/Shell.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kolvane {

// A shell that gives prepared answers and records what it was asked, and which
// item lists it handed out and got back.
class FakeShell : public Shell {
public:
    // What the user does in one browse.
    struct Answer {
        bool confirm = false;
        std::string path;        // written by SHGetPathFromIDList
        std::string displayName; // written into the display-name buffer
    };
    static Answer cancel() { return {}; }
    static Answer confirmItem(std::string path, std::string displayName)
    {
        return {true, std::move(path), std::move(displayName)};
    }

    // One request as the browser saw it.
    struct Browse {
        WindowHandle owner = 0;
        ItemList root = nullptr;
        std::string title;
        std::uint32_t flags = 0;
        bool displayNameBufferBlank = false; // kMaxPath NULs
        bool rootUsable = false; // nullptr, an item not freed yet, or one the caller owns
    };

    std::vector<Answer> answers; // one per browse; when they run out the user cancels
    std::set<std::string> pathsWithoutItem; // SHSimpleIDListFromPath gives nullptr for these
    std::function<void()> whileOpen; // runs inside each browse, as the window's events would

    std::vector<Browse> browses;
    std::vector<std::string> itemListsAskedFor; // paths given to SHSimpleIDListFromPath
    std::vector<ItemList> madeRoots;            // what SHSimpleIDListFromPath gave
    std::set<ItemList> live;                    // handed out and not yet freed
    std::vector<ItemList> badFrees;             // freed but not handed out (or freed twice)
    std::vector<ItemList> badUses;              // read from after it was freed, or never made

    ItemList SHSimpleIDListFromPath(const std::string& path) override;
    ItemList SHBrowseForFolder(BrowseRequest& request) override;
    bool SHGetPathFromIDList(ItemList item, char* pathBuffer) override;
    void CoTaskMemFree(ItemList item) override;
    void cancelOpenBrowser() override { ++cancels; }

    int cancels = 0; // calls of cancelOpenBrowser

    ~FakeShell() override;

private:
    ItemList make(std::string path);
    std::vector<std::string*> all_;
    std::size_t nextAnswer_ = 0;
};

} // namespace kolvane
