#include "cli/CliPacker.h"

#include "cli/CancelSignal.h"
#include "cli/CheckReport.h"
#include "cli/CliMessage.h"
#include "cli/CliTexts.h"
#include "cli/CliWindow.h"
#include "cli/CliWording.h"
#include "cli/ProgressLine.h"
#include "cli/TerminalText.h"
#include "packing/FolderCheck.h"
#include "packing/FolderText.h"
#include "packing/PackOperation.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace kolvane {

namespace {

int exitStatus(PackOutcome outcome)
{
    if (outcome == PackOutcome::Done)
        return CliPacker::kDone;
    if (outcome == PackOutcome::Cancelled)
        return 128 + CancelSignal::received();
    if (outcome == PackOutcome::NotRestored)
        return CliPacker::kNotRestored;
    return PackOperation::refused(outcome) ? CliPacker::kRefused : CliPacker::kFailed;
}

// SIGPIPE's number on POSIX; Windows has none, and its CancelSignal never gives it.
constexpr int kPipeSignal = CliPacker::kReaderGone - 128;

const OutputEncoding kShowsEverything;

// What one run knows of where it prints and to whom.
struct Run {
    const CliRequest& request;
    std::FILE* out;
    std::FILE* err;
    CliPacker::Terminals terminals;
    CliTexts texts;
    CliWording wording;

    const OutputEncoding& outEncoding() const
    {
        return terminals.outEncoding != nullptr ? *terminals.outEncoding : kShowsEverything;
    }
    const OutputEncoding& errEncoding() const
    {
        return terminals.errEncoding != nullptr ? *terminals.errEncoding : kShowsEverything;
    }
};

bool installSignals(const Run& run)
{
    if (CancelSignal::install())
        return true;
    CliMessage::print(run.err, run.texts.signalsUnavailable(std::strerror(errno)), true);
    return false;
}

// The messages of a pack or a refused list, and the hint an extension given
// with its dot gets when nothing matched.
void printMessages(const Run& run, const CliWindow& window, PackOutcome outcome)
{
    const bool done = outcome == PackOutcome::Done;
    if (!(done && run.request.quiet)) {
        for (const std::string& message : window.messages())
            CliMessage::print(done ? run.out : run.err, message, !done);
    }
    const std::string& extension = run.request.extension;
    if (outcome == PackOutcome::NoMatch && extension.starts_with('.')) {
        const std::size_t dots = extension.find_first_not_of('.');
        if (dots != std::string::npos)
            CliMessage::print(run.err, run.errEncoding().shown(run.texts.dotHint(extension.substr(dots))), true);
    }
}

int pack(const Run& run, const std::string& folderText)
{
    if (!installSignals(run))
        return CliPacker::kFailed;
    ProgressLine progress(run.err, run.terminals.progress && run.request.progress && !run.request.quiet);
    CliWindow window(folderText, run.request.extension, run.wording, run.errEncoding(), progress, run.err);
    // FOLDER counts as a chosen folder, except the placeholder that means "none".
    window.packState().intFolderSet = FolderText::isPlaceholder(folderText) ? 0 : 1;

    const PackOutcome outcome = PackOperation::run(window);
    progress.finish();
    printMessages(run, window, outcome);
    return exitStatus(outcome);
}

int list(const Run& run, const std::string& folderText)
{
    if (!installSignals(run))
        return CliPacker::kFailed;
    ProgressLine noProgress(run.err, false);
    CliWindow window(folderText, run.request.extension, run.wording, run.errEncoding(), noProgress, run.err);
    window.packState().intFolderSet = FolderText::isPlaceholder(folderText) ? 0 : 1;
    // Refused as the pack would refuse, with its message and status, so that the
    // list is what a pack takes.
    const PackOutcome checked = PackOperation::check(window);
    if (checked != PackOutcome::Done) {
        printMessages(run, window, checked);
        return exitStatus(checked);
    }
    // Scripts take the names as they are, ended by NUL; a terminal sees them
    // escaped; a reader that cannot show a character sees it escaped, and is told.
    const bool terminal = !run.request.nulEnded && run.terminals.out;
    std::size_t escaped = 0;
    for (const std::string& name : window.packState().fileList.names()) {
        // A list cut short is no list: the status says what stopped it.
        if (CancelSignal::received() != 0)
            return 128 + CancelSignal::received();
        const std::string shown = run.outEncoding().shown(terminal ? TerminalText::escaped(name) : name);
        if (shown != name && !terminal)
            ++escaped;
        std::fwrite(shown.data(), 1, shown.size(), run.out);
        std::fputc(run.request.nulEnded ? '\0' : '\n', run.out);
    }
    if (escaped > 0)
        CliMessage::print(run.err, run.texts.namesEscaped(escaped, run.outEncoding().label()), true);
    // An interrupted pack left as another program changed it: told by the refresh.
    return window.packState().notices.outputsLeftAlone() > 0 ? CliPacker::kNotRestored : CliPacker::kDone;
}

// Looks at what a pack would take and make, and says so; packs nothing.
int check(const Run& run, const std::string& folderText)
{
    if (!installSignals(run))
        return CliPacker::kFailed;
    ProgressLine noProgress(run.err, false);
    CliWindow window(folderText, run.request.extension, run.wording, run.errEncoding(), noProgress, run.err);
    window.packState().intFolderSet = FolderText::isPlaceholder(folderText) ? 0 : 1;
    const FolderReport report = FolderCheck::run(window, [] { return CancelSignal::received() != 0; });
    if (CancelSignal::received() != 0)
        return 128 + CancelSignal::received();
    if (report.refusal != PackOutcome::Done) {
        printMessages(run, window, report.refusal);
        return exitStatus(report.refusal);
    }
    std::string text;
    if (run.request.json) {
        text = CheckReport::json(report, folderText, run.request.extension);
    } else {
        const bool terminal = run.terminals.out;
        text = CheckReport::words(
            report,
            [&run, terminal](std::string_view name) {
                return run.outEncoding().shown(terminal ? TerminalText::escaped(name) : std::string(name));
            },
            run.texts.language());
    }
    std::fwrite(text.data(), 1, text.size(), run.out);
    // The pack's own message for what it would stop at, as it would print it.
    if (report.refuses()) {
        CliMessage::print(run.err, report.refusalMessage, true);
        return CliPacker::kRefused;
    }
    return report.warns() ? CliPacker::kWarned : CliPacker::kDone;
}

} // namespace

int CliPacker::run(const CliRequest& request, std::FILE* out, std::FILE* err, Terminals terminals, Language language)
{
    // Where a pack or a list looks, as a name in a message is shown.
    const std::string searched = TerminalText::escaped(FolderText::withClosingSeparator(request.folder) + "*."
                                                       + request.extension);
    const OutputEncoding& errEncoding = terminals.errEncoding != nullptr ? *terminals.errEncoding : kShowsEverything;
    const Run run{request, out, err, terminals, CliTexts(language), CliWording(language, errEncoding.shown(searched))};
    switch (request.mode) {
    case CliRequest::Mode::Help:
        std::fputs(run.texts.help().c_str(), out);
        return kDone;
    case CliRequest::Mode::Version:
        std::fputs(run.texts.version().c_str(), out);
        return kDone;
    case CliRequest::Mode::WrongUsage:
        // The argument in it is shown as a name is.
        CliMessage::print(err, run.errEncoding().shown(run.texts.usageError(request.error)), true);
        CliMessage::print(err, run.texts.tryHelp(), false);
        return kWrongUsage;
    case CliRequest::Mode::List:
        return list(run, FolderText::withClosingSeparator(request.folder));
    case CliRequest::Mode::Check:
        return check(run, FolderText::withClosingSeparator(request.folder));
    case CliRequest::Mode::Pack:
        return pack(run, FolderText::withClosingSeparator(request.folder));
    }
    return kWrongUsage;
}

int CliPacker::finishOutput(int status, CliRequest::Mode mode, std::FILE* out, std::FILE* err, Language language)
{
    errno = 0;
    if (std::fflush(out) == 0 && !std::ferror(out))
        return status;
    const int error = errno;
    const FileResult why = error != 0 ? FileResult::failure(error) : FileResult::failure(FileError::IoError);
    return reportLost(status, mode, why, error == EPIPE && CancelSignal::received() == kPipeSignal, err, language);
}

int CliPacker::reportLost(int status, CliRequest::Mode mode, const FileResult& why, bool readerGone, std::FILE* err,
                          Language language)
{
    const CliTexts texts(language);
    const std::string reason = CliWording(language).reason(why);
    if (mode == CliRequest::Mode::Pack && status == kDone) {
        // The output did change: the status must say so, whatever became of the report.
        CliMessage::print(err, texts.reportLost(reason), true);
        return status;
    }
    if (readerGone)
        return kReaderGone; // stopped, nothing written
    CliMessage::print(err, texts.outputUnwritable(reason), true);
    return status == kDone ? kFailed : status;
}

} // namespace kolvane
