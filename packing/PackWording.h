#pragma once

#include "platform/files/FileResult.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kolvane {

// Every text the pack and the refresh show their window, made here. This base
// holds the window's own wording (Japanese); the command-line packer overrides
// what it words differently, under the same names. Names and paths come in as
// the window shows them.
class PackWording {
public:
    virtual ~PackWording() = default;

    // The window's wording.
    static const PackWording& window();

    // The reason of a failure in the user's words: the program's words for the
    // kinds every platform knows, the system's own text for the rest.
    virtual std::string reason(const FileResult& result) const;

    virtual std::string noFolder() const;
    virtual std::string noExtension() const;
    // The extension holds a character no file name may hold.
    virtual std::string badExtension() const;
    virtual std::string noMatch() const;
    virtual std::string done() const;
    // Another pack of the output is under way.
    virtual std::string busy() const;
    // The folder of folderText could not be listed.
    virtual std::string folderUnreadable(std::string_view folderText, const FileResult& result) const;
    // Input fileName (a bare name) could not be read; alldata.<extension> is as it was.
    virtual std::string inputUnreadable(std::string_view fileName, const FileResult& result,
                                        std::string_view extension) const;
    // Input fileName is UTF-16 or UTF-32 text (encoding): refused; alldata.<extension> is as it was.
    virtual std::string wideInput(std::string_view fileName, std::string_view encoding,
                                  std::string_view extension) const;
    // Output outputPath could not be written; alldata.<extension> is as it was.
    virtual std::string outputUnwritable(std::string_view outputPath, const FileResult& result,
                                         std::string_view extension) const;
    // A failed pack could not put outputPath back as it was: said instead of
    // "unchanged", so that a failure is never told as a clean stop.
    virtual std::string restoreFailed(std::string_view outputPath, const FileResult& result) const;
    // The output of a pack that was cut off has been put back.
    virtual std::string recovered(std::string_view outputPath) const;
    // The output of a pack that was cut off was changed since by another
    // program: left as it is, the pack not undone.
    // Bytes from `from` on may be part of the interrupted pack.
    virtual std::string notUndone(std::string_view outputPath, std::uint64_t from) const;
    // The journal of a pack that was cut off no longer fits its folder or this
    // build (a copy, a snapshot, another file system or build): the output left
    // as it is; bytes from `from` on may be part of that pack.
    virtual std::string recordUnfit(std::string_view outputPath, std::uint64_t from) const;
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

protected:
    // message (one of this base's texts) without its closing "unchanged" line.
    static std::string withoutUnchangedLine(std::string_view message);
};

} // namespace kolvane
