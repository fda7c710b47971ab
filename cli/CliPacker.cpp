#include "cli/CliPacker.h"

#include "cli/CancelSignal.h"
#include "cli/CliWindow.h"
#include "cli/ProgressLine.h"
#include "packing/ExtensionText.h"
#include "packing/FolderText.h"
#include "packing/PackMessages.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#ifndef KOLVANE_VERSION
#error "KOLVANE_VERSION must be defined by the build"
#endif

namespace kolvane {

namespace {

void printLine(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

int exitStatus(PackOutcome outcome)
{
    switch (outcome) {
    case PackOutcome::Done:
        return CliPacker::kDone;
    case PackOutcome::NoFolder:
    case PackOutcome::NoExtension:
    case PackOutcome::BadExtension:
    case PackOutcome::NoMatch:
        return CliPacker::kRefused;
    case PackOutcome::FolderUnreadable:
    case PackOutcome::ReadFailed:
    case PackOutcome::WriteFailed:
        return CliPacker::kFailed;
    case PackOutcome::Cancelled:
        return 128 + CancelSignal::received();
    }
    return CliPacker::kFailed;
}

int pack(const std::string& folderText, const std::string& extension, std::FILE* out, std::FILE* err)
{
    if (!CancelSignal::install()) {
        std::fprintf(err, "kolvane-pack: cannot catch SIGINT and SIGTERM: %s\n", std::strerror(errno));
        return CliPacker::kFailed;
    }
    ProgressLine progress(err, isatty(fileno(err)) == 1);
    CliWindow window(folderText, extension, progress);
    // FOLDER counts as a chosen folder, except the placeholder that means "none".
    window.packState().intFolderSet = FolderText::isPlaceholder(folderText) ? 0 : 1;

    const PackOutcome outcome = PackOperation::run(window);
    progress.finish();
    for (const std::string& message : window.messages())
        printLine(outcome == PackOutcome::Done ? out : err, message);
    return exitStatus(outcome);
}

int list(const std::string& folderText, const std::string& extension, std::FILE* out, std::FILE* err)
{
    // Refused as the pack would refuse them, so that the list is what a pack takes.
    std::string_view refusal;
    if (FolderText::isPlaceholder(folderText))
        refusal = PackMessages::kNoFolder;
    else if (extension.empty())
        refusal = PackMessages::kNoExtension;
    else if (ExtensionText::hasForbiddenCharacter(extension))
        refusal = PackMessages::kBadExtension;
    if (!refusal.empty()) {
        printLine(err, refusal);
        return CliPacker::kRefused;
    }
    ProgressLine noProgress(err, false);
    CliWindow window(folderText, extension, noProgress);
    window.packState().intFolderSet = 1;
    const ListRefresh listed = RefreshCommand::refresh(window);
    if (!listed.ok) {
        printLine(err, PackMessages::folderUnreadable(folderText, listed.reason));
        return CliPacker::kFailed;
    }
    for (const std::string& name : window.packState().fileList.names())
        printLine(out, name);
    return CliPacker::kDone;
}

} // namespace

int CliPacker::run(const CliRequest& request, std::FILE* out, std::FILE* err)
{
    switch (request.mode) {
    case CliRequest::Mode::Help:
        std::fputs(CliArguments::usage(), out);
        return kDone;
    case CliRequest::Mode::Version:
        std::fputs("kolvane-pack " KOLVANE_VERSION "\n", out);
        return kDone;
    case CliRequest::Mode::WrongUsage:
        std::fprintf(err, "kolvane-pack: %s\n", request.error.c_str());
        std::fputs(CliArguments::usage(), err);
        return kWrongUsage;
    case CliRequest::Mode::List:
        return list(FolderText::withClosingSeparator(request.folder), request.extension, out, err);
    case CliRequest::Mode::Pack:
        return pack(FolderText::withClosingSeparator(request.folder), request.extension, out, err);
    }
    return kWrongUsage;
}

} // namespace kolvane
