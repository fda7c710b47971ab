#pragma once

#include "platform/files/FileResult.h"

#include <string>
#include <string_view>

namespace kolvane {

// How the pack and the refresh word what they tell their window: every text
// they show is made here. This base words them as the window does (the
// Japanese texts of PackMessages); the command-line packer words them for its
// user. Names and paths come in as the window shows them.
class PackWording {
public:
    virtual ~PackWording() = default;

    // The window's wording.
    static const PackWording& window();

    virtual std::string noFolder() const;
    virtual std::string noExtension() const;
    virtual std::string badExtension() const;
    virtual std::string noMatch() const;
    virtual std::string done() const;
    virtual std::string busy() const;
    virtual std::string folderUnreadable(std::string_view folderText, const FileResult& result) const;
    // Input fileName (a bare name) could not be read; alldata.<extension> is as it was.
    virtual std::string inputUnreadable(std::string_view fileName, const FileResult& result,
                                        std::string_view extension) const;
    // Output outputPath could not be written; alldata.<extension> is as it was.
    virtual std::string outputUnwritable(std::string_view outputPath, const FileResult& result,
                                         std::string_view extension) const;
    virtual std::string restoreFailed(std::string_view outputPath, const FileResult& result) const;
    virtual std::string recovered(std::string_view outputPath) const;
    // The output of a pack that was cut off was changed since by another
    // program: left as it is, the pack not undone.
    virtual std::string notUndone(std::string_view outputPath) const;
    // A file at a journal's name that is no journal of ours: left alone.
    virtual std::string leftAlone(std::string_view path) const;
    // The pack may not use the file at its journal's name: for result, because
    // it is another user's, or because it is no journal of ours.
    virtual std::string journalUnusable(std::string_view journalPath, const FileResult& result) const;
    virtual std::string journalOfAnotherUser(std::string_view journalPath) const;
    virtual std::string notAJournal(std::string_view journalPath) const;
    // A complete pack could not remove (or confirm the removal of) its journal,
    // which records nothing to put back; said after done().
    virtual std::string journalKept(std::string_view journalPath, const FileResult& result) const;
    // failure (one of the texts above) followed by restoreFailed's text: a failed
    // pack that could not put an output back says so instead of "unchanged".
    virtual std::string failedAndNotRestored(std::string_view failure, std::string_view notRestored) const;
};

} // namespace kolvane
