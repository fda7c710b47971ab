#include "cli/CliWindow.h"

#include "cli/CancelSignal.h"

namespace kolvane {

CliWindow::CliWindow(std::string folderText, std::string extensionText, ProgressLine& progress)
    : folderText_(std::move(folderText)), extensionText_(std::move(extensionText)), progress_(progress)
{
}

void CliWindow::selectFileListEntry(std::size_t index)
{
    // The pack selects an entry right after reading it: index + 1 files are done.
    const MatchingFileList& list = state_.fileList;
    if (index < list.count())
        progress_.update(index + 1, list.count(), list.name(index));
}

bool CliWindow::cancelRequested() const
{
    return CancelSignal::received() != 0;
}

} // namespace kolvane
