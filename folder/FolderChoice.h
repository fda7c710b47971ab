#pragma once

#include "packing/PackWindow.h"
#include "platform/shell/Shell.h"

#include <string>

namespace kolvane {

// The browse button: asks the folder browser for a folder and turns the answer
// into the folder text, the refreshed list and intFolderSet.
class FolderChoice {
public:
    explicit FolderChoice(Shell& shell) : shell_(shell) {}

    // Runs a fresh browser; the chosen path (empty for a location outside the file
    // system), or currentFolderText unchanged when the user cancelled.
    std::string ChooseFolder(std::string currentFolderText);

    // Applies nothing when window.cancelRequested() is true once the browser returns.
    void FolSet_Click(PackWindow& window);
    // What a browse that returned chosen does: the folder text with its closing
    // separator, the list shown and refreshed, intFolderSet. For a folder given
    // at the start (Explorer's Send To, a folder dropped on the program).
    static void apply(PackWindow& window, std::string chosen);

private:
    Shell& shell_;
};

} // namespace kolvane
