#pragma once

#include "packing/PackWindow.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kolvane {

// A window that records what the pack and the refresh do to it, and can act at
// the Nth event pump (counted from 1) as a user would.
class FakePackWindow : public PackWindow {
public:
    // No folder chosen yet.
    FakePackWindow() = default;
    // A folder chosen: the folder field shows folderText (with its closing separator).
    explicit FakePackWindow(std::string folderText);

    std::string folder;
    std::string extension = "txt";
    PackState state;

    // Everything in order: "shown", "refreshed", "busy on", "busy off", "pump N",
    // "select I", "message".
    std::vector<std::string> events;
    bool listShown = false;
    int refreshes = 0;
    std::string lastListedFolder; // the folder text at the last refresh
    int folderWrites = 0;
    std::vector<std::string> messages;
    std::vector<std::size_t> selected;
    bool busy = false;
    bool stop = false;
    int pumps = 0;
    std::function<void(FakePackWindow& window, int pump)> onPump;

    std::string folderText() const override { return folder; }
    void setFolderText(const std::string& text) override;
    std::string extensionText() const override { return extension; }
    PackState& packState() override { return state; }
    void showFileList() override;
    void fileListRefreshed() override;
    void selectFileListEntry(std::size_t index) override;
    void setBusyCursor(bool on) override;
    void processPendingEvents() override;
    bool cancelRequested() const override { return stop; }
    void showMessage(const std::string& text) override;
};

} // namespace kolvane
