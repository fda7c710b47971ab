/*
 * Stores what callers do to the window in plain fields and, except for folder writes, also as
 * strings in one events list, so order can be compared across different kinds of call.
 */
#include "tests/support/FakePackWindow.h"

#include <utility>

namespace kolvane {

FakePackWindow::FakePackWindow(std::string folderText)
    : folder(std::move(folderText))
{
    state.intFolderSet = 1;
}

void FakePackWindow::setFolderText(const std::string& text)
{
    folder = text;
    ++folderWrites;
}

void FakePackWindow::showFileList()
{
    listShown = true;
    events.push_back("shown");
}

void FakePackWindow::fileListRefreshed()
{
    ++refreshes;
    lastListedFolder = folder;
    events.push_back("refreshed");
}

void FakePackWindow::selectFileListEntry(std::size_t index)
{
    selected.push_back(index);
    events.push_back("select " + std::to_string(index));
}

void FakePackWindow::setBusyCursor(bool on)
{
    busy = on;
    events.push_back(on ? "busy on" : "busy off");
}

// The count goes up and is logged before the hook runs, so the first onPump sees 1 and whatever it
// does lands after "pump 1".
void FakePackWindow::processPendingEvents()
{
    ++pumps;
    events.push_back("pump " + std::to_string(pumps));
    if (onPump)
        onPump(*this, pumps);
}

void FakePackWindow::showMessage(const std::string& text)
{
    messages.push_back(text);
    events.push_back("message");
}

} // namespace kolvane
