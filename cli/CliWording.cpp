/*
 * Words the core's messages for the command line; CliWindow hands this object to the core through
 * wording(). In Japanese the texts are PackWording's, with multi-line ones flattened by oneLine.
 * In English they are written here, those about a failed file mostly as "<what failed> <name>:
 * <reason>", with the reason taken from reason(). Keeping a message on one line matters because
 * CliMessage prefixes each line it prints on standard error.
 */
#include "cli/CliWording.h"

#include "platform/files/PathStyle.h"

namespace kolvane {

namespace {

// An empty result means that the error has no phrase of its own, as with None and Other; reason()
// relies on this to choose its fallback.
std::string_view english(FileError error)
{
    switch (error) {
    case FileError::AccessDenied: return "permission denied";
    case FileError::NotFound: return "no such file or folder";
    case FileError::NotAFolder: return "not a folder";
    case FileError::NoSpace: return "no space left on the disk";
    case FileError::TooLarge: return "file too large";
    case FileError::ReadOnlyFileSystem: return "read-only file system";
    case FileError::IsFolder: return "is a folder";
    case FileError::TooManyLinks: return "too many levels of links";
    case FileError::IsLink: return "is a symbolic link";
    case FileError::NameTooLong: return "name too long";
    case FileError::OutOfMemory: return "out of memory";
    case FileError::IoError: return "input/output error";
    case FileError::BusyOrLocked: return "in use or locked";
    case FileError::NotRegularFile: return "not a regular file";
    case FileError::Replaced: return "replaced by another file during the pack";
    case FileError::ChangedByOther: return "changed by another program during the pack";
    case FileError::Stopped: return "stopped";
    case FileError::OtherUsersFile: return "another user's file in a folder others can write to";
    case FileError::None:
    case FileError::Other: break;
    }
    return {};
}

// The window's message on one line: its lines joined as "<message>: <reason>".
std::string oneLine(std::string text)
{
    // Each search goes on from the replaced spot, and as ": " holds no line break the loop ends.
    // "A\nB" becomes "A: B"; a line break at the very end would leave a dangling ": ".
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, ": ");
    return text;
}

// Puts nothing between head and name, so head must end with its own space: "cannot open folder ",
// "docs/" and "permission denied" give "cannot open folder docs/: permission denied". The name
// goes in as it came, with no escaping here.
std::string joined(std::string_view head, std::string_view name, std::string_view reason)
{
    std::string text(head);
    text.append(name).append(": ").append(reason);
    return text;
}

} // namespace

// CliPacker also calls this directly, for a standard output that could not be written. The base
// class must be named in the call, since plain reason(result) would call this method again without
// end.
std::string CliWording::reason(const FileResult& result) const
{
    if (japanese())
        return PackWording::reason(result);
    const std::string_view text = english(result.error);
    // Without a phrase, the text that came with the result is used, so an error of kind Other
    // still tells what the system reported.
    return text.empty() ? result.reason : std::string(text);
}

std::string CliWording::noFolder() const
{
    if (japanese())
        return PackWording::noFolder();
    // With "/" as the separator this reads: no folder given ("/" alone stands for none).
    return std::string("no folder given (\"") + PathStyle::kSeparator + "\" alone stands for none)";
}

std::string CliWording::noExtension() const
{
    return japanese() ? PackWording::noExtension() : "no extension given";
}

std::string CliWording::badExtension() const
{
    return japanese() ? PackWording::badExtension() : "the extension holds a character no file name may hold";
}

std::string CliWording::noMatch() const
{
    std::string text = japanese() ? PackWording::noMatch() : "no file has the given extension";
    if (!searched_.empty())
        text.append(": ").append(searched_);
    return text;
}

std::string CliWording::done() const
{
    return japanese() ? PackWording::done() : "packed";
}

std::string CliWording::busy() const
{
    return japanese() ? PackWording::busy() : "another pack is running in this folder";
}

std::string CliWording::folderUnreadable(std::string_view folderText, const FileResult& result) const
{
    return japanese() ? oneLine(PackWording::folderUnreadable(folderText, result))
                      : joined("cannot open folder ", folderText, reason(result));
}

std::string CliWording::inputUnreadable(std::string_view fileName, const FileResult& result,
                                        std::string_view extension) const
{
    // The order of the two calls matters: oneLine replaces every line break, so a step that works
    // by lines has to come before it. The extension is needed by the Japanese text alone.
    return japanese()
        ? oneLine(withoutUnchangedLine(PackWording::inputUnreadable(fileName, result, extension)))
        : joined("cannot read ", fileName, reason(result));
}

// There is no FileResult, as the encoding itself is the reason; the English sentence therefore
// starts with the file name instead of going through joined().
std::string CliWording::wideInput(std::string_view fileName, std::string_view encoding,
                                  std::string_view extension) const
{
    if (japanese())
        return oneLine(withoutUnchangedLine(PackWording::wideInput(fileName, encoding, extension)));
    std::string text(fileName);
    text.append(" is ").append(encoding).append(" text: joined as it is, its characters would break, so nothing is packed");
    return text;
}

// About the pack's output file; a standard output that cannot be written is worded by CliTexts.
std::string CliWording::outputUnwritable(std::string_view outputPath, const FileResult& result,
                                         std::string_view extension) const
{
    return japanese()
        ? oneLine(withoutUnchangedLine(PackWording::outputUnwritable(outputPath, result, extension)))
        : joined("cannot write output ", outputPath, reason(result));
}

std::string CliWording::restoreFailed(std::string_view outputPath, const FileResult& result) const
{
    return japanese() ? oneLine(PackWording::restoreFailed(outputPath, result))
                      : joined("cannot put back output ", outputPath, reason(result));
}

std::string CliWording::recovered(std::string_view outputPath) const
{
    return japanese() ? PackWording::recovered(outputPath)
                      : "put back the output of an interrupted pack: " + std::string(outputPath);
}

// from is the byte offset where the interrupted pack's part may begin. The help for status 4
// promises that the message names the file and this place, so both must stay in the text.
std::string CliWording::notUndone(std::string_view outputPath, std::uint64_t from) const
{
    // The reason is a temporary string passed as a view; it lives until joined() has copied it
    // into the result.
    return japanese() ? oneLine(PackWording::notUndone(outputPath, from))
                      : joined("cannot undo an interrupted pack of ", outputPath,
                               "another program changed the file since; left as it is; bytes from "
                                   + std::to_string(from) + " on may be part of the interrupted pack");
}

// Differs from notUndone in the cause: here the journal does not fit the file, there another
// program changed it. The file is left as it is in both.
std::string CliWording::recordUnfit(std::string_view outputPath, std::uint64_t from) const
{
    return japanese() ? oneLine(PackWording::recordUnfit(outputPath, from))
                      : joined("cannot undo an interrupted pack of ", outputPath,
                               "its journal no longer fits the file; left as it is; bytes from "
                                   + std::to_string(from) + " on may be part of the interrupted pack");
}

std::string CliWording::leftAlone(std::string_view path) const
{
    return japanese() ? oneLine(PackWording::leftAlone(path))
                      : "left alone, as it is no journal of a pack: " + std::string(path);
}

// Shares its English opening with journalOfAnotherUser and notAJournal. Those two have fixed
// reasons, while this one words the file error it is given.
std::string CliWording::journalUnusable(std::string_view journalPath, const FileResult& result) const
{
    return japanese() ? oneLine(PackWording::journalUnusable(journalPath, result))
                      : joined("cannot use the pack's journal ", journalPath, reason(result));
}

std::string CliWording::journalOfAnotherUser(std::string_view journalPath) const
{
    return japanese() ? oneLine(PackWording::journalOfAnotherUser(journalPath))
                      : joined("cannot use the pack's journal ", journalPath, "it belongs to another user");
}

std::string CliWording::notAJournal(std::string_view journalPath) const
{
    return japanese() ? oneLine(PackWording::notAJournal(journalPath))
                      : joined("cannot use the pack's journal ", journalPath, "it is no journal of a pack");
}

// Claims only that the removal is unconfirmed; the journal may or may not still be there.
std::string CliWording::journalKept(std::string_view journalPath, const FileResult& result) const
{
    return japanese() ? oneLine(PackWording::journalKept(journalPath, result))
                      : joined("could not confirm the removal of the pack's journal ", journalPath, reason(result));
}

// The line break is kept on purpose and not passed to oneLine: CliMessage then prints both
// failures with the prefix. Each part should arrive as a single line.
std::string CliWording::failedAndNotRestored(std::string_view failure, std::string_view notRestored) const
{
    // Two failures, a line each.
    return std::string(failure) + "\n" + std::string(notRestored);
}

} // namespace kolvane
