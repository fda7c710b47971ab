#pragma once

#include "packing/PackState.h"
#include "packing/PackWording.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kolvane {

// What the pack, the refresh and the folder choice need of the window that
// drives them. The Qt window, the command-line packer and the tests implement it.
// Every call is made on the caller's one thread.
class PackWindow {
public:
    virtual ~PackWindow() = default;

    // Text of the folder field; after any folder choice it ends with the separator.
    virtual std::string folderText() const = 0;
    virtual void setFolderText(const std::string& text) = 0;
    // Text of the extension field, as typed, without a dot.
    virtual std::string extensionText() const = 0;

    virtual PackState& packState() = 0;

    // The file list control.
    virtual void showFileList() = 0;
    // packState().fileList has new entries: show them, with no entry highlighted.
    virtual void fileListRefreshed() = 0;
    // Highlight entry index and scroll it into view.
    virtual void selectFileListEntry(std::size_t index) = 0;

    virtual void setBusyCursor(bool busy) = 0;
    // Lets the window run the events that are waiting, once.
    virtual void processPendingEvents() = 0;
    // Called between the reads and the writes of one input file, as often as
    // every chunk: a window may let waiting events through here, at a pace of its
    // choosing, so that one large file does not hold it unanswered. By default
    // nothing.
    virtual void keepResponsive() {}
    // Bytes an output may take between two flushes of it while the pack runs,
    // so that the flush at its end stays short; 0 (by default): one flush, at
    // the end.
    virtual std::uint64_t flushPiece() const { return 0; }
    // True once the user has asked to stop (the window is closing); read after each event pump.
    virtual bool cancelRequested() const = 0;
    // Modal box with one OK button, titled with the application title.
    virtual void showMessage(const std::string& text) = 0;
    // Tells something that happened on the way (an interrupted pack put back)
    // without ending the command; by default in a message of its own.
    virtual void showNotice(const std::string& text) { showMessage(text); }
    // A file name or path as this window can show it safely: every message
    // shows names through it. By default as it stands.
    virtual std::string displayName(const std::string& name) const { return name; }
    // How every message to this window is worded; by default the window's Japanese.
    virtual const PackWording& wording() const { return PackWording::window(); }
};

} // namespace kolvane
