/*
 * Words each message by handing on to PackMessages, either copying a fixed text or passing names
 * and a FileResult for it to build one. No object state is involved, so one shared instance serves
 * every window that keeps the default, and a derived class can override a single text without
 * touching the others. The three refusals over a journal's name share one sentence and differ only
 * in the reason put into it.
 */
#include "packing/PackWording.h"

#include "packing/PackMessages.h"

namespace kolvane {

const PackWording& PackWording::window()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers that hold it.
    static const PackWording wording;
    return wording;
}

std::string PackWording::noFolder() const
{
    return std::string(PackMessages::kNoFolder);
}

std::string PackWording::noExtension() const
{
    return std::string(PackMessages::kNoExtension);
}

std::string PackWording::badExtension() const
{
    return std::string(PackMessages::kBadExtension);
}

std::string PackWording::noMatch() const
{
    return std::string(PackMessages::kNoMatch);
}

std::string PackWording::done() const
{
    return std::string(PackMessages::kDone);
}

std::string PackWording::busy() const
{
    return std::string(PackMessages::kBusy);
}

std::string PackWording::folderUnreadable(std::string_view folderText, const FileResult& result) const
{
    return PackMessages::folderUnreadable(folderText, result);
}

std::string PackWording::inputUnreadable(std::string_view fileName, const FileResult& result,
                                         std::string_view extension) const
{
    return PackMessages::inputUnreadable(fileName, result, extension);
}

std::string PackWording::outputUnwritable(std::string_view outputPath, const FileResult& result,
                                          std::string_view extension) const
{
    return PackMessages::outputUnwritable(outputPath, result, extension);
}

std::string PackWording::restoreFailed(std::string_view outputPath, const FileResult& result) const
{
    return PackMessages::restoreFailed(outputPath, result);
}

std::string PackWording::recovered(std::string_view outputPath) const
{
    return PackMessages::recovered(outputPath);
}

std::string PackWording::notUndone(std::string_view outputPath) const
{
    return PackMessages::notUndone(outputPath);
}

std::string PackWording::leftAlone(std::string_view path) const
{
    // Goes to PackMessages::notAJournal, while this class's own notAJournal goes to
    // PackMessages::journalUnusable: the first is a notice, the second a pack's refusal.
    return PackMessages::notAJournal(path);
}

std::string PackWording::journalUnusable(std::string_view journalPath, const FileResult& result) const
{
    // The result becomes reason text first, because journalUnusable takes words; the next two
    // functions pass fixed ones.
    return PackMessages::journalUnusable(journalPath, PackMessages::reason(result));
}

std::string PackWording::journalOfAnotherUser(std::string_view journalPath) const
{
    return PackMessages::journalUnusable(journalPath, PackMessages::kOtherUsers);
}

std::string PackWording::notAJournal(std::string_view journalPath) const
{
    return PackMessages::journalUnusable(journalPath, PackMessages::kNotAJournal);
}

std::string PackWording::journalKept(std::string_view journalPath, const FileResult& result) const
{
    return PackMessages::journalKept(journalPath, result);
}

std::string PackWording::failedAndNotRestored(std::string_view failure, std::string_view notRestored) const
{
    // The line saying the output is unchanged must go, or it would contradict what follows. With a
    // remaining text A and notRestored B, the result is A, a line break, then B. The view is
    // copied into a string so that + can join it.
    return PackMessages::withoutUnchangedLine(failure) + "\n" + std::string(notRestored);
}

} // namespace kolvane
