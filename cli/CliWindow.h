#pragma once

#include "cli/CliWording.h"
#include "cli/OutputEncoding.h"
#include "cli/ProgressLine.h"
#include "packing/PackWindow.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kolvane {

// The window the command-line packer drives the pack and the refresh through:
// fixed folder and extension texts, no event loop, a stop request from a signal,
// names shown escaped (messages are read on terminals and in logs alike),
// messages worded for the user of the command line,
// notices printed to standard error as they come, and messages kept for the
// caller to print after the run.
class CliWindow : public PackWindow {
public:
    // folderText already carries its closing separator.
    // Names in messages are shown as encoding (that of notices) can show them.
    CliWindow(std::string folderText, std::string extensionText, const CliWording& wording,
              const OutputEncoding& encoding, ProgressLine& progress, std::FILE* notices);

    std::string folderText() const override { return folderText_; }
    void setFolderText(const std::string& text) override { folderText_ = text; }
    std::string extensionText() const override { return extensionText_; }

    PackState& packState() override { return state_; }

    void showFileList() override {}
    void fileListRefreshed() override {}
    void selectFileListEntry(std::size_t index) override;

    void setBusyCursor(bool) override {}
    void processPendingEvents() override {}
    bool cancelRequested() const override;
    void showMessage(const std::string& text) override { messages_.push_back(text); }
    void showNotice(const std::string& text) override;
    std::string displayName(const std::string& name) const override;
    const PackWording& wording() const override { return wording_; }

    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::string folderText_;
    std::string extensionText_;
    PackState state_;
    const CliWording& wording_;
    const OutputEncoding& encoding_;
    ProgressLine& progress_;
    std::FILE* notices_;
    std::vector<std::string> messages_;
};

} // namespace kolvane
