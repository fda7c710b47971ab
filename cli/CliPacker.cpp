#include "cli/CliPacker.h"

#include "cli/CancelSignal.h"
#include "cli/CliMessage.h"
#include "cli/CliWindow.h"
#include "cli/ProgressLine.h"
#include "cli/TerminalText.h"
#include "packing/ExtensionText.h"
#include "packing/FolderText.h"
#include "packing/PackMessages.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#ifndef KOLVANE_VERSION
#error "KOLVANE_VERSION must be defined by the build"
#endif

namespace kolvane {

namespace {

int exitStatus(PackOutcome outcome)
{
    switch (outcome) {
    case PackOutcome::Done:
        return CliPacker::kDone;
    case PackOutcome::NoFolder:
    case PackOutcome::NoExtension:
    case PackOutcome::BadExtension:
    case PackOutcome::NoMatch:
    case PackOutcome::Busy:
        return CliPacker::kRefused;
    case PackOutcome::FolderUnreadable:
    case PackOutcome::ReadFailed:
    case PackOutcome::WriteFailed:
        return CliPacker::kFailed;
    case PackOutcome::NotRestored:
        return CliPacker::kNotRestored;
    case PackOutcome::Cancelled:
        return 128 + CancelSignal::received();
    }
    return CliPacker::kFailed;
}

bool installSignals(std::FILE* err)
{
    if (CancelSignal::install())
        return true;
    std::fprintf(err, "%sシグナルを受け取れません: %s\n", CliMessage::kPrefix.data(), std::strerror(errno));
    return false;
}

// SIGPIPE's number on POSIX; Windows has none, and its CancelSignal never gives it.
constexpr int kPipeSignal = CliPacker::kReaderGone - 128;

int pack(const std::string& folderText, const std::string& extension, std::FILE* out, std::FILE* err,
         bool showProgress)
{
    if (!installSignals(err))
        return CliPacker::kFailed;
    ProgressLine progress(err, showProgress);
    CliWindow window(folderText, extension, progress, err);
    // FOLDER counts as a chosen folder, except the placeholder that means "none".
    window.packState().intFolderSet = FolderText::isPlaceholder(folderText) ? 0 : 1;

    const PackOutcome outcome = PackOperation::run(window);
    progress.finish();
    for (const std::string& message : window.messages())
        CliMessage::print(outcome == PackOutcome::Done ? out : err, message, outcome != PackOutcome::Done);
    return exitStatus(outcome);
}

int list(const CliRequest& request, const std::string& folderText, std::FILE* out, std::FILE* err,
         bool outIsTerminal)
{
    const std::string& extension = request.extension;
    // Refused as the pack would refuse them, so that the list is what a pack takes.
    std::string_view refusal;
    if (FolderText::isPlaceholder(folderText))
        refusal = PackMessages::kNoFolder;
    else if (extension.empty())
        refusal = PackMessages::kNoExtension;
    else if (ExtensionText::hasForbiddenCharacter(extension))
        refusal = PackMessages::kBadExtension;
    if (!refusal.empty()) {
        CliMessage::print(err, refusal, true);
        return CliPacker::kRefused;
    }
    if (!installSignals(err))
        return CliPacker::kFailed;
    ProgressLine noProgress(err, false);
    CliWindow window(folderText, extension, noProgress, err);
    window.packState().intFolderSet = 1;
    const ListRefresh listed = RefreshCommand::refresh(window);
    if (!listed.ok()) {
        CliMessage::print(err, PackMessages::folderUnreadable(window.displayName(folderText), listed.failure), true);
        return CliPacker::kFailed;
    }
    // Scripts take the names as they are, ended by NUL; a terminal sees them escaped.
    const bool terminal = !request.nulEnded && outIsTerminal;
    for (const std::string& name : window.packState().fileList.names()) {
        // A list cut short is no list: the status says what stopped it.
        if (CancelSignal::received() != 0)
            return 128 + CancelSignal::received();
        if (request.nulEnded) {
            std::fwrite(name.data(), 1, name.size() + 1, out);
        } else {
            const std::string shown = terminal ? TerminalText::escaped(name) : name;
            std::fwrite(shown.data(), 1, shown.size(), out);
            std::fputc('\n', out);
        }
    }
    return CliPacker::kDone;
}

} // namespace

int CliPacker::run(const CliRequest& request, std::FILE* out, std::FILE* err)
{
    return run(request, out, err, {isatty(fileno(out)) == 1, isatty(fileno(err)) == 1});
}

int CliPacker::run(const CliRequest& request, std::FILE* out, std::FILE* err, Terminals terminals)
{
    switch (request.mode) {
    case CliRequest::Mode::Help:
        std::fputs(CliArguments::usage(), out);
        return kDone;
    case CliRequest::Mode::Version:
        std::fputs("kolvane-pack " KOLVANE_VERSION "\n", out);
        return kDone;
    case CliRequest::Mode::WrongUsage:
        std::fprintf(err, "%s%s\n", CliMessage::kPrefix.data(), TerminalText::escaped(request.error).c_str());
        std::fputs(CliArguments::usage(), err);
        return kWrongUsage;
    case CliRequest::Mode::List:
        return list(request, FolderText::withClosingSeparator(request.folder), out, err, terminals.out);
    case CliRequest::Mode::Pack:
        return pack(FolderText::withClosingSeparator(request.folder), request.extension, out, err,
                    terminals.progress);
    }
    return kWrongUsage;
}

int CliPacker::finishOutput(int status, CliRequest::Mode mode, std::FILE* out, std::FILE* err)
{
    errno = 0;
    if (std::fflush(out) == 0 && !std::ferror(out))
        return status;
    const int error = errno;
    const FileResult why = error != 0 ? FileResult::failure(error) : FileResult::failure(FileError::IoError);
    return reportLost(status, mode, why, error == EPIPE && CancelSignal::received() == kPipeSignal, err);
}

int CliPacker::reportLost(int status, CliRequest::Mode mode, const FileResult& why, bool readerGone, std::FILE* err)
{
    const std::string reason = PackMessages::reason(why);
    if (mode == CliRequest::Mode::Pack && status == kDone) {
        // The output did change: the status must say so, whatever became of the report.
        std::fprintf(err, "%s報告を書き出せません（パックは完了しています）: %s\n", CliMessage::kPrefix.data(),
                     reason.c_str());
        return status;
    }
    if (readerGone)
        return kReaderGone; // stopped, nothing written
    std::fprintf(err, "%s標準出力に書き出せません: %s\n", CliMessage::kPrefix.data(), reason.c_str());
    return status == kDone ? kFailed : status;
}

} // namespace kolvane
