/*
 * Connects the packing core to the command line: selecting a file becomes a progress update,
 * notices are printed at once, and a received signal reads as a cancel request.
 */
#include "cli/CliWindow.h"

#include "cli/CancelSignal.h"
#include "cli/CliMessage.h"
#include "cli/TerminalText.h"

namespace kolvane {

CliWindow::CliWindow(std::string folderText, std::string extensionText, const CliWording& wording,
                     const OutputEncoding& encoding, ProgressLine& progress, std::FILE* notices)
    : folderText_(std::move(folderText)), extensionText_(std::move(extensionText)), wording_(wording),
      encoding_(encoding), progress_(progress), notices_(notices)
{
}

void CliWindow::showNotice(const std::string& text)
{
    // The progress line is finished first, so that the notice does not run into it.
    progress_.finish();
    CliMessage::print(notices_, text, true);
}

std::string CliWindow::displayName(const std::string& name) const
{
    // Control characters are escaped first, then the result is fitted to the encoding.
    return encoding_.shown(TerminalText::escaped(name));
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
