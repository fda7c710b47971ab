#include "packing/PackOperation.h"

#include "packing/ExtensionText.h"
#include "packing/FolderText.h"
#include "packing/LineEnds.h"
#include "packing/RefreshCommand.h"
#include "packing/TextClassifier.h"
#include "packing/PackOutput.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/InputFile.h"

#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <string_view>
#include <utility>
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
std::optional<Result> refuseExtension(const PackWindow& window, const std::string& extensionText)
{
    if (extensionText.empty())
        return Result{PackOutcome::NoExtension, window.wording().noExtension()};
    if (ExtensionText::hasForbiddenCharacter(extensionText))
        return Result{PackOutcome::BadExtension, window.wording().badExtension()};
    return std::nullopt;
}

// Why the pack may not start; nothing when it may.
std::optional<Result> refusalBeforePacking(PackWindow& window, const ListRefresh& listed)
{
    if (window.packState().intFolderSet != 1 || FolderText::meansNoFolder(window.folderText()))
        return Result{PackOutcome::NoFolder, window.wording().noFolder()};
    if (std::optional<Result> refusal = refuseExtension(window, window.extensionText()))
        return *refusal;
    if (!listed.ok())
        return Result{PackOutcome::FolderUnreadable,
                      window.wording().folderUnreadable(window.displayName(window.folderText()), listed.failure)};
    if (window.packState().fileList.count() == 0)
        return Result{PackOutcome::NoMatch, window.wording().noMatch()};
    return std::nullopt;
}

InputFile::Reach reachOf(bool link)
{
    return link ? InputFile::Reach::SameOwnerLink : InputFile::Reach::Direct;
}

// Where a chunk is read into the pack's buffer: past the room the line rule may
// write in front of it, on a cache line of its own.
constexpr std::size_t kChunkAt = 64;
static_assert(kChunkAt >= LineEnds::kBefore);

// Appends every listed file; on any failure puts every output back as it was.
class PackRun {
public:
    explicit PackRun(PackWindow& window)
        : window_(window), buffer_(window.packState().strPackBuffer) {}

    Result packAll();

private:
    // The output of extension, locked, or why it cannot be.
    struct Reached {
        PackOutput* output = nullptr;
        Result refusal; // without output
    };

    Result fail(Result result);
    // Appends the file name to the output the window names, chunk by chunk.
    std::optional<Result> packFile(std::size_t index, const std::string& name, InputFile::Reach reach);
    // The next chunk of input (first: the file's first), converted; nothing when
    // it went on, else why not.
    std::optional<Result> nextChunk(const std::string& name, std::string_view& out, bool first);
    // After each chunk: lets the window answer, and tells whether it asked to stop.
    bool stopAsked();
    Reached outputFor(const std::string& extension);
    Result writeFailure(const PackOutput& output, const FileResult& written, const std::string& extension) const;

    // The folder of the folder text the inputs are read from, opened again only
    // when that text changes.
    const FolderHandle& inputFolder(const std::string& folderText);

    PackWindow& window_;
    TextBuffer& buffer_;
    // One of each for the whole pack, so that their memory is had once.
    LineEnds lineEnds_;
    InputFile input_;
    bool appended_ = false; // an output holds bytes of this pack
    FolderHandle inputs_;
    std::vector<std::unique_ptr<PackOutput>> outputs_; // in the order they were first locked
    // The output the last file went to, and the texts that named it: the same texts
    // name it again without building its path.
    PackOutput* lastOutput_ = nullptr;
    std::string lastFolder_;
    std::string lastExtension_;
};

Result PackRun::fail(Result result)
{
    // Newest first, so that names sharing one file each undo their own appends.
    std::string unrestored;
    for (auto it = outputs_.rbegin(); it != outputs_.rend(); ++it) {
        const FileResult restored = (*it)->restore();
        if (!restored.ok() && unrestored.empty())
            unrestored = window_.wording().restoreFailed(window_.displayName((*it)->path()), restored);
    }
    outputs_.clear();
    lastOutput_ = nullptr;
    input_.close();
    buffer_.clear();
    if (!unrestored.empty()) {
        // Even a cancelled pack tells this one: the user must learn the output changed.
        result.message = result.message.empty()
            ? unrestored
            : window_.wording().failedAndNotRestored(result.message, unrestored);
        result.outcome = PackOutcome::NotRestored;
    }
    return result;
}

Result PackRun::writeFailure(const PackOutput& output, const FileResult& written, const std::string& extension) const
{
    // A refusal, not a failure: nothing was written, and nothing will be.
    return {written.error == FileError::OtherUsersFile ? PackOutcome::OutputRefused : PackOutcome::WriteFailed,
            window_.wording().outputUnwritable(window_.displayName(output.path()), written, extension)};
}

PackRun::Reached PackRun::outputFor(const std::string& extension)
{
    const std::string folder = window_.folderText();
    if (lastOutput_ != nullptr && extension == lastExtension_ && folder == lastFolder_)
        return {lastOutput_, {}};
    const std::string path = FolderText::outputPath(folder, extension);
    // Another output from here on: the last one is closed, and opened again,
    // checked, should the pack come back to it.
    if (lastOutput_ != nullptr) {
        if (FileResult parked = lastOutput_->park(); !parked.ok())
            return {nullptr, writeFailure(*lastOutput_, parked, lastExtension_)};
    }
    lastOutput_ = nullptr;
    lastFolder_ = folder;
    lastExtension_ = extension;
    // One output per file: where names fold case, "TXT" after "txt" is the same one.
    for (const std::unique_ptr<PackOutput>& output : outputs_) {
        if (PackJournal::sameName(output->path(), path))
            return {lastOutput_ = output.get(), {}};
    }
    auto output = std::make_unique<PackOutput>(folder, extension);
    output->flushEvery(window_.flushPiece());
    const PackOutput::Locking locking = output->lock(window_.packState().notices);
    switch (locking.lock) {
    case PackOutput::Lock::Taken:
        break;
    case PackOutput::Lock::Busy:
        return {nullptr, {PackOutcome::Busy, window_.wording().busy()}};
    case PackOutput::Lock::Unusable:
        return {nullptr, {PackOutcome::JournalUnusable,
                          window_.wording().journalUnusable(window_.displayName(output->journalPath()),
                                                            locking.reason)}};
    case PackOutput::Lock::NotAJournal:
        window_.packState().notices.namedByRefusal(output->journalPath());
        return {nullptr, {PackOutcome::JournalUnusable,
                          window_.wording().notAJournal(window_.displayName(output->journalPath()))}};
    case PackOutput::Lock::OtherUsers:
        return {nullptr, {PackOutcome::JournalUnusable,
                          window_.wording().journalOfAnotherUser(window_.displayName(output->journalPath()))}};
    case PackOutput::Lock::Failed:
        return {nullptr, writeFailure(*output, locking.reason, extension)};
    // The notices tell which output and why.
    case PackOutput::Lock::NotPutBack:
        return {nullptr, {PackOutcome::WriteFailed, {}}};
    case PackOutput::Lock::NotUndone:
        return {nullptr, {PackOutcome::NotRestored, {}}};
    }
    outputs_.push_back(std::move(output));
    return {lastOutput_ = outputs_.back().get(), {}};
}

const FolderHandle& PackRun::inputFolder(const std::string& folderText)
{
    // A folder that cannot be held open is still read by its path, so that each
    // file reports its own failure as before.
    if (!inputs_.isOpen() || inputs_.path() != folderText)
        inputs_.open(folderText);
    return inputs_;
}

bool PackRun::stopAsked()
{
    window_.keepResponsive();
    return window_.cancelRequested();
}

std::optional<Result> PackRun::nextChunk(const std::string& name, std::string_view& out, bool first)
{
    char* const chunk = buffer_.data() + kChunkAt;
    std::size_t got = 0;
    FileResult read = input_.read(chunk, PackOperation::kChunk, got);
    // UTF-16 and UTF-32 text, which the byte rule would break (its CR and LF are two
    // or four bytes, and other characters hold 0x0D bytes), is told by a file's
    // first bytes, as read.
    if (read.ok() && first) {
        if (const std::optional<TextEncoding> wide = TextClassifier::wideTextOf({chunk, got})) {
            input_.close();
            return Result{appended_ ? PackOutcome::WideInputPutBack : PackOutcome::WideInput,
                          window_.wording().wideInput(window_.displayName(name), TextClassifier::wideFamily(*wide),
                                                      window_.extensionText())};
        }
    }
    // A file read to its end is closed before anything else happens.
    if (read.ok() && input_.ended())
        read = input_.close();
    if (read.ok() && !lineEnds_.convert(chunk, got, input_.ended(), out))
        read = FileResult::failure(FileError::OutOfMemory);
    if (!read.ok()) {
        input_.close();
        return Result{PackOutcome::ReadFailed,
                      window_.wording().inputUnreadable(window_.displayName(name), read, window_.extensionText())};
    }
    return std::nullopt;
}

std::optional<Result> PackRun::packFile(std::size_t index, const std::string& name, InputFile::Reach reach)
{
    if (FileResult opened = input_.open(inputFolder(window_.folderText()), name, reach); !opened.ok())
        return Result{PackOutcome::ReadFailed,
                      window_.wording().inputUnreadable(window_.displayName(name), opened, window_.extensionText())};
    // The first chunk is read (a file of one chunk whole, and closed) before the
    // window's events run and the output is named; the rest follow it there.
    // Here, and only here, the pack sees a file's opening bytes.
    std::string_view out;
    if (std::optional<Result> failed = nextChunk(name, out, true))
        return failed;
    if (stopAsked()) {
        input_.close();
        return Result{PackOutcome::Cancelled, {}};
    }
    window_.processPendingEvents();
    if (window_.cancelRequested()) {
        input_.close();
        return Result{PackOutcome::Cancelled, {}};
    }
    window_.selectFileListEntry(index);

    const std::string extension = window_.extensionText();
    if (std::optional<Result> bad = refuseExtension(window_, extension)) {
        input_.close();
        return bad;
    }
    Reached reached = outputFor(extension);
    if (reached.output == nullptr) {
        input_.close();
        return std::move(reached.refusal);
    }
    PackOutput& output = *reached.output;
    for (;;) {
        const FileResult written = output.append(out);
        if (!written.ok()) {
            input_.close();
            return writeFailure(output, written, extension);
        }
        appended_ = true;
        if (input_.ended())
            return std::nullopt;
        // Between the write and the next read too, so that a slow output (a stick,
        // a network share) holds the window no longer than one of them.
        window_.keepResponsive();
        if (std::optional<Result> failed = nextChunk(name, out, false))
            return failed;
        if (stopAsked()) {
            input_.close();
            return Result{PackOutcome::Cancelled, {}};
        }
    }
}

Result PackRun::packAll()
{
    // The names held, not copied: a list refreshed while events run gets new ones
    // and leaves these, and their count, as they are.
    const MatchingFileList& list = window_.packState().fileList;
    const std::shared_ptr<const std::vector<std::string>> held = list.sharedNames();
    const std::vector<std::string>& names = *held;
    std::vector<bool> links(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        links[i] = list.isLink(names[i]);
    const std::size_t n = names.size();
    // The lock first: a pack of this output under way elsewhere is told before any reading.
    if (Reached first = outputFor(window_.extensionText()); first.output == nullptr)
        return fail(std::move(first.refusal));
    if (!buffer_.reserve(kChunkAt + PackOperation::kChunk + LineEnds::kAfter))
        return fail({PackOutcome::ReadFailed,
                     window_.wording().inputUnreadable(window_.displayName(names[0]),
                                                       FileResult::failure(FileError::OutOfMemory),
                                                       window_.extensionText())});
    for (std::size_t i = 0; i < n; ++i) {
        if (std::optional<Result> failed = packFile(i, names[i], reachOf(links[i])))
            return fail(std::move(*failed));
    }
    // Every output lasts, and every journal says so, before any journal goes:
    // until then each output can still be put back.
    for (const std::unique_ptr<PackOutput>& output : outputs_) {
        const FileResult durable = output->makeDurable();
        if (!durable.ok())
            return fail(writeFailure(*output, durable, window_.extensionText()));
    }
    for (const std::unique_ptr<PackOutput>& output : outputs_) {
        const FileResult completed = output->complete();
        if (!completed.ok())
            return fail(writeFailure(*output, completed, window_.extensionText()));
    }
    // Packed: a journal that cannot go holds nothing to put back, and is told.
    std::string message = window_.wording().done();
    for (const std::unique_ptr<PackOutput>& output : outputs_) {
        const FileResult released = output->release();
        if (!released.ok())
            message.append("\n").append(window_.wording().journalKept(window_.displayName(output->journalPath()), released));
    }
    outputs_.clear();
    lastOutput_ = nullptr;
    return {PackOutcome::Done, message};
}

} // namespace

PackOutcome PackOperation::check(PackWindow& window)
{
    const ListRefresh listed = RefreshCommand::refresh(window);
    window.packState().notices.tell(window);
    std::optional<Result> refusal = refusalBeforePacking(window, listed);
    if (!refusal)
        return PackOutcome::Done;
    window.showMessage(refusal->message);
    return refusal->outcome;
}

PackOutcome PackOperation::refusalOf(PackWindow& window, const ListRefresh& listed)
{
    const std::optional<Result> refusal = refusalBeforePacking(window, listed);
    if (!refusal)
        return PackOutcome::Done;
    window.showMessage(refusal->message);
    return refusal->outcome;
}

PackOutcome PackOperation::run(PackWindow& window)
{
    PackState& state = window.packState();
    state.strPackBuffer.clear();
    const int leftAlone = state.notices.outputsLeftAlone();
    const ListRefresh listed = RefreshCommand::refresh(window);
    std::optional<Result> refusal = refusalBeforePacking(window, listed);
    Result result;
    if (refusal) {
        result = std::move(*refusal);
    } else if (state.notices.outputsLeftAlone() != leftAlone) {
        // An output holds a cut-off pack's bytes beside another program's: the
        // user looks at it first. Told in the refresh's notice.
        result = {PackOutcome::NotRestored, {}};
    } else {
        BusyCursor busy(window);
        result = PackRun(window).packAll();
    }
    // Empty, and the largest input's memory given back rather than held by the window.
    state.strPackBuffer.release();
    // A file at the pack's own journal name that is no journal of ours is told
    // here only when no refusal named it.
    state.notices.tell(window);
    // A refusal told on the way (an output not put back) has no message of its own.
    if (result.outcome != PackOutcome::Cancelled && !result.message.empty())
        window.showMessage(result.message);
    return result.outcome;
}

bool PackOperation::refused(PackOutcome outcome)
{
    switch (outcome) {
    case PackOutcome::NoFolder:
    case PackOutcome::NoExtension:
    case PackOutcome::BadExtension:
    case PackOutcome::NoMatch:
    case PackOutcome::Busy:
    case PackOutcome::JournalUnusable:
    case PackOutcome::WideInput:
    case PackOutcome::OutputRefused:
        return true;
    case PackOutcome::Done:
    case PackOutcome::FolderUnreadable:
    case PackOutcome::ReadFailed:
    case PackOutcome::WideInputPutBack:
    case PackOutcome::WriteFailed:
    case PackOutcome::Cancelled:
    case PackOutcome::NotRestored:
        break;
    }
    return false;
}

} // namespace kolvane
