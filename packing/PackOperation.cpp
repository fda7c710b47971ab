#include "packing/PackOperation.h"

#include "packing/ExtensionText.h"
#include "packing/FolderText.h"
#include "packing/LineEnds.h"
#include "packing/PackMessages.h"
#include "packing/RefreshCommand.h"
#include "platform/files/InputFile.h"
#include "platform/files/OutputFile.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace kolvane {

namespace {

struct Result {
    PackOutcome outcome = PackOutcome::Done;
    std::string message;
};

// The hourglass for as long as it lives, whichever way the pack ends.
class BusyCursor {
public:
    explicit BusyCursor(PackWindow& window) : window_(window) { window_.setBusyCursor(true); }
    ~BusyCursor() { window_.setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    PackWindow& window_;
};

// The refusal an extension text earns as the extension of the output name.
std::optional<Result> refuseExtension(const std::string& extensionText)
{
    if (extensionText.empty())
        return Result{PackOutcome::NoExtension, std::string(PackMessages::kNoExtension)};
    if (ExtensionText::hasForbiddenCharacter(extensionText))
        return Result{PackOutcome::BadExtension, std::string(PackMessages::kBadExtension)};
    return std::nullopt;
}

Result checkBeforePacking(PackWindow& window, const ListRefresh& listed)
{
    if (window.packState().intFolderSet != 1)
        return {PackOutcome::NoFolder, std::string(PackMessages::kNoFolder)};
    if (std::optional<Result> refusal = refuseExtension(window.extensionText()))
        return *refusal;
    if (!listed.ok)
        return {PackOutcome::FolderUnreadable,
                PackMessages::folderUnreadable(window.folderText(), listed.reason)};
    if (window.packState().fileList.count() == 0)
        return {PackOutcome::NoMatch, std::string(PackMessages::kNoMatch)};
    return {};
}

// Appends every listed file; on any failure puts every output back as it was.
class PackRun {
public:
    explicit PackRun(PackWindow& window)
        : window_(window), buffer_(window.packState().strPackBuffer) {}

    Result packAll();

private:
    Result fail(Result result);
    OutputFile& outputFor(std::string path);

    PackWindow& window_;
    std::string& buffer_;
    std::vector<OutputFile> outputs_; // in the order they were first appended to
};

Result PackRun::fail(Result result)
{
    // Newest first, so that names sharing one file each undo their own appends.
    std::string unrestored;
    for (auto it = outputs_.rbegin(); it != outputs_.rend(); ++it) {
        const FileResult restored = it->restore();
        if (!restored.ok && unrestored.empty())
            unrestored = PackMessages::restoreFailed(it->path(), restored.reason);
    }
    buffer_.clear();
    if (!unrestored.empty()) {
        // Even a cancelled pack tells this one: the user must learn the output changed.
        result.message = result.message.empty()
            ? unrestored
            : PackMessages::withoutUnchangedLine(result.message) + "\n" + unrestored;
    }
    return result;
}

OutputFile& PackRun::outputFor(std::string path)
{
    for (OutputFile& output : outputs_) {
        if (output.path() == path)
            return output;
    }
    return outputs_.emplace_back(std::move(path));
}

Result PackRun::packAll()
{
    // The count is taken once; the names with it, so that a list refreshed while
    // events run cannot pull an entry from under the loop.
    const std::vector<std::string> names = window_.packState().fileList.names();
    const std::size_t n = names.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& name = names[i];
        LineEnds lineEnds;
        FileResult read = InputFile::readWhole(
            window_.folderText() + name, buffer_,
            [&lineEnds](std::string& text, std::size_t chunkStart) { return lineEnds.normaliseChunk(text, chunkStart); });
        if (read.ok && !lineEnds.finish(buffer_))
            read = FileResult::failure(ENOMEM);
        if (!read.ok)
            return fail({PackOutcome::ReadFailed,
                         PackMessages::inputUnreadable(name, read.reason, window_.extensionText())});

        window_.processPendingEvents();
        if (window_.cancelRequested())
            return fail({PackOutcome::Cancelled, {}});
        window_.selectFileListEntry(i);

        const std::string extension = window_.extensionText();
        if (std::optional<Result> refusal = refuseExtension(extension))
            return fail(*refusal);
        OutputFile& output = outputFor(FolderText::outputPath(window_.folderText(), extension));
        const FileResult written = output.append(buffer_);
        if (!written.ok)
            return fail({PackOutcome::WriteFailed,
                         PackMessages::outputUnwritable(output.path(), written.reason, extension)});
        buffer_.clear();
    }
    return {PackOutcome::Done, std::string(PackMessages::kDone)};
}

} // namespace

PackOutcome PackOperation::run(PackWindow& window)
{
    PackState& state = window.packState();
    state.strPackBuffer.clear();
    const ListRefresh listed = RefreshCommand::refresh(window);
    Result result = checkBeforePacking(window, listed);
    if (result.outcome == PackOutcome::Done) {
        BusyCursor busy(window);
        result = PackRun(window).packAll();
    }
    // Empty, and the largest input's memory given back rather than held by the window.
    std::string().swap(state.strPackBuffer);
    if (result.outcome != PackOutcome::Cancelled || !result.message.empty())
        window.showMessage(result.message);
    return result.outcome;
}

} // namespace kolvane
