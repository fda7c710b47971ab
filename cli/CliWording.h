#pragma once

#include "cli/UserLanguage.h"
#include "packing/PackWording.h"

namespace kolvane {

// The pack's and the refresh's messages as kolvane-pack prints them: in the
// user's language, each failure on one line, "<message>: <reason>". The
// Japanese is the window's own wording, its lines joined; the closing
// "unchanged" line is left to the exit status (3: left exactly as it was).
class CliWording : public PackWording {
public:
    explicit CliWording(Language language) : language_(language) {}
    // searched: the folder and pattern a pack looks in, as shown ("/notes/*.txt"),
    // which the message for no matching file names.
    CliWording(Language language, std::string searched) : language_(language), searched_(std::move(searched)) {}

    std::string reason(const FileResult& result) const override;
    std::string noFolder() const override;
    std::string noExtension() const override;
    std::string badExtension() const override;
    std::string noMatch() const override;
    std::string done() const override;
    std::string busy() const override;
    std::string folderUnreadable(std::string_view folderText, const FileResult& result) const override;
    std::string inputUnreadable(std::string_view fileName, const FileResult& result,
                                std::string_view extension) const override;
    std::string wideInput(std::string_view fileName, std::string_view encoding,
                          std::string_view extension) const override;
    std::string outputUnwritable(std::string_view outputPath, const FileResult& result,
                                 std::string_view extension) const override;
    std::string restoreFailed(std::string_view outputPath, const FileResult& result) const override;
    std::string recovered(std::string_view outputPath) const override;
    std::string notUndone(std::string_view outputPath, std::uint64_t from) const override;
    std::string recordUnfit(std::string_view outputPath, std::uint64_t from) const override;
    std::string leftAlone(std::string_view path) const override;
    std::string journalUnusable(std::string_view journalPath, const FileResult& result) const override;
    std::string journalOfAnotherUser(std::string_view journalPath) const override;
    std::string notAJournal(std::string_view journalPath) const override;
    std::string journalKept(std::string_view journalPath, const FileResult& result) const override;
    std::string failedAndNotRestored(std::string_view failure, std::string_view notRestored) const override;

private:
    bool japanese() const { return language_ == Language::Japanese; }

    Language language_;
    std::string searched_;
};

} // namespace kolvane
