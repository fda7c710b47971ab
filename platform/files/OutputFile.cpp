/*
 * Changes an output file under one pattern: open it, compare what was opened with the state the
 * caller expects, and act through that same open file. Callers get a FileState from prepare, find,
 * create or state and pass it to append, which returns the state to expect next, so a differing
 * identity or size shows that someone else touched the file. The path and folder overloads of
 * append, truncate, remove and sync meet in shared helpers, where a null folder means the name is
 * a path. A Held keeps one handle open across appends until close or the sync that takes it.
 */
#include "platform/files/OutputFile.h"

#include "platform/files/NativeFile.h"

// The output's rules, the same on every platform; the calls they make are each
// platform's (NativeFile).
namespace kolvane {

namespace {

using Use = NativeFile::Use;

// Identity is compared before size, so a file put in the output's place is reported as Replaced
// even when its size differs too. The size argument counts only when check is not Exact.
FileResult matches(const FileState& now, const FileState& expected, OutputFile::SizeCheck check,
                   std::uint64_t size)
{
    if (now.identity != expected.identity)
        return FileResult::failure(FileError::Replaced);
    // Exact wants the very size expected; otherwise the file need only reach size. With
    // expected.size 100 and size 80, a file of 90 bytes fails Exact but passes the looser check,
    // and one of 70 fails both.
    if (check == OutputFile::SizeCheck::Exact ? now.size != expected.size : now.size < size)
        return FileResult::failure(FileError::ChangedByOther);
    return FileResult::success();
}

FileResult closed(FileHandle& handle)
{
    // The system's error is fetched only after a failed close, and at once, before another call
    // can overwrite it.
    return handle.close() ? FileResult::success() : NativeFile::lastError();
}

// Writes all of data; written counts the bytes taken, also when it fails part way.
FileResult writeAll(PlatformFile file, std::string_view data, std::uint64_t& written)
{
    written = 0;
    while (!data.empty()) {
        const NativeFile::Step step = NativeFile::write(file, data.data(), data.size());
        // Counted before the error is looked at, so that bytes taken by a failing write still
        // reach the caller's total.
        written += step.done;
        if (step.error != 0)
            return FileResult::failure(step.error);
        // A write that takes nothing and reports nothing would otherwise keep this loop running
        // forever.
        if (step.done == 0)
            return FileResult::failure(NativeFile::kWriteStalled);
        // Goes on with the rest after a short write: if 6 of 10 bytes are taken, the next turn
        // offers the last 4.
        data.remove_prefix(step.done);
    }
    return FileResult::success();
}

// Writes data through file, which is exactly before; after says where this call's
// bytes end, also after a write cut short. Bytes another writer slipped in before
// them show as a size that differs from this at the next append or at restore,
// which is where they are caught.
OutputFile::Appended writeThrough(PlatformFile file, std::string_view data, const FileState& before)
{
    std::uint64_t written = 0;
    FileResult wrote = writeAll(file, data, written);
    // The new size is worked out, not asked of the system: 100 bytes before and 6 of 10 taken give
    // 106, returned along with the failure. The identity is carried over unchanged.
    FileState after = before;
    after.size += written;
    return {wrote, after};
}

// Appends with a handle of its own, opened and closed within the call. A failure before the write
// returns expected untouched, since no byte has gone in; from the write on, the returned state
// includes the bytes taken.
OutputFile::Appended appendTo(const FolderHandle* folder, const std::string& name, std::string_view data,
                              const FileState& expected)
{
    // The check that nobody replaced or changed the file is made on the handle
    // this write goes through.
    FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(folder, name, Use::Append);
    if (!opened.ok())
        return {opened.result(), expected};
    const FileState before = opened->state;
    FileResult same = matches(before, expected, OutputFile::SizeCheck::Exact, 0);
    if (!same.ok())
        return {same, expected};
    const OutputFile::Appended written = writeThrough(opened->handle.get(), data, before);
    if (!written.result.ok())
        return written;
    // When only the close fails, the state still counts the data, because the writes had already
    // taken it.
    return {closed(opened->handle), written.after};
}

} // namespace

// Makes sure there is a writable output at path and says whether it was found or created here. The
// handle is closed again, so the returned state is what later calls compare against.
FileResultOr<OutputFile::Prepared> OutputFile::prepare(const std::string& path)
{
    // Another turn is taken only when the file was absent at the open and yet there at the create;
    // every other outcome returns.
    for (;;) {
        // Opened for appending, so that an output nobody may write to is refused
        // before anything else happens.
        FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(nullptr, path, Use::Append);
        Origin origin = Origin::Found;
        if (!opened.ok()) {
            if (!NativeFile::isAbsent(opened.result()))
                return opened.result();
            // Absent: make it, and only it, so that nobody else's file is ever taken for ours.
            opened = NativeFile::createNew(path);
            if (!opened.ok()) {
                if (NativeFile::isTaken(opened.result()))
                    continue; // made meanwhile: look again
                return opened.result();
            }
            origin = Origin::Created;
        }
        FileResult done = closed(opened->handle);
        if (!done.ok())
            return done;
        return Prepared{opened->state, origin};
    }
}

OutputFile::Appended OutputFile::append(const std::string& path, std::string_view data, const FileState& expected)
{
    return appendTo(nullptr, path, data, expected);
}

OutputFile::Appended OutputFile::append(const FolderHandle& folder, const std::string& name, std::string_view data,
                                        const FileState& expected)
{
    return appendTo(&folder, name, data, expected);
}

// The first append through a Held opens and checks the file, and later ones reuse the handle. Pass
// the state returned by the previous append as expected, since the new size is counted from it.
// Keep to one folder and name per Held: where holding shuts others out, later calls look at
// neither.
OutputFile::Appended OutputFile::append(Held& held, const FolderHandle& folder, const std::string& name,
                                        std::string_view data, const FileState& expected)
{
    if (!held.handle_.valid()) {
        FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(&folder, name, Use::Append);
        if (!opened.ok())
            return {opened.result(), expected};
        FileResult same = matches(opened->state, expected, SizeCheck::Exact, 0);
        if (!same.ok())
            return {same, expected};
        // Stored only after the check has passed, so a file that fails it never stays in held for
        // the next append to write to.
        held.handle_ = std::move(opened->handle);
    } else if (!NativeFile::kHeldExcludesOthers) {
        // Checked on the held file, and at its name: a file renamed into its place
        // meanwhile is not the one the pack writes to.
        FileResultOr<FileState> now = NativeFile::heldState(held.handle_.get(), &folder, name);
        if (!now.ok())
            return {now.result(), expected};
        FileResult same = matches(*now, expected, SizeCheck::Exact, 0);
        if (!same.ok())
            return {same, expected};
    }
    // expected can stand for the file's present state here: it was either just compared exactly or
    // nobody else could have changed the file while it was held.
    return writeThrough(held.handle_.get(), data, expected);
}

// Makes the appends so far durable and keeps the handle for more. With nothing held there is
// nothing to flush, which counts as success.
FileResult OutputFile::flush(Held& held)
{
    if (held.handle_.valid() && !NativeFile::flush(held.handle_.get()))
        return NativeFile::lastError();
    return FileResult::success();
}

FileResult OutputFile::sync(Held& held)
{
    if (held.handle_.valid() && !NativeFile::flush(held.handle_.get())) {
        // Taken before the close below, which could replace the system's last error. The flush
        // failure is the one reported, and the handle is let go either way.
        FileResult failed = NativeFile::lastError();
        held.handle_.close();
        return failed;
    }
    return close(held);
}

FileResult OutputFile::close(Held& held)
{
    if (!held.handle_.valid())
        return FileResult::success();
    return closed(held.handle_);
}

// Opening for appending makes this fail on a file the user cannot write to, although nothing is
// written here. The owner check needs the open file, so it comes before the close.
FileResultOr<FileState> OutputFile::find(const FolderHandle& folder, const std::string& name)
{
    FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(&folder, name, Use::Append);
    if (!opened.ok())
        return opened.result();
    if (FileResult allowed = NativeFile::ownerAllows(folder, *opened); !allowed.ok())
        return allowed;
    FileResult done = closed(opened->handle);
    if (!done.ok())
        return done;
    return opened->state;
}

// The order matters: the file is made, noted is told its state, and only then is it given its
// name. Where unnamed files exist, a failing noted therefore leaves nothing at the name.
FileResultOr<FileState> OutputFile::create(const FolderHandle& folder, const std::string& name,
                                           const std::function<FileResult(const FileState&)>& noted)
{
    FileResultOr<NativeFile::Opened> made = NativeFile::createUnnamed(folder, name);
    if (!made.ok())
        return made.result();
    if (FileResult recorded = noted(made->state); !recorded.ok())
        return recorded; // unnamed, it goes with its handle; named, it is an empty file of ours
    if (FileResult named = NativeFile::nameMade(folder, *made, name); !named.ok())
        return named;
    FileResult done = closed(made->handle);
    if (!done.ok())
        return done;
    return made->state;
}

bool OutputFile::isAbsent(const FileResult& failure)
{
    return NativeFile::isAbsent(failure);
}

bool OutputFile::isTaken(const FileResult& failure)
{
    return NativeFile::isTaken(failure);
}

// Tells a caller of create whether the file may already be at its name when noted runs, and so may
// be left there if noted fails.
bool OutputFile::namedBeforeNoted()
{
    return NativeFile::kNamedWhenMade;
}

// The time is read from the handle whose identity and size were just compared, so it cannot be
// that of another file now at the name.
FileResultOr<std::uint64_t> OutputFile::madeAt(const FolderHandle& folder, const std::string& name,
                                               const FileState& expected)
{
    FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(&folder, name, Use::Look);
    if (!opened.ok())
        return opened.result();
    if (FileResult same = matches(opened->state, expected, SizeCheck::Exact, 0); !same.ok())
        return same;
    return NativeFile::madeAt(opened->handle.get());
}

FileResultOr<FileState> OutputFile::state(const FolderHandle& folder, const std::string& name)
{
    FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(&folder, name, Use::Look);
    if (!opened.ok())
        return opened.result();
    return opened->state;
}

// Hands the bytes from from up to, not including, to over in file order; from must not be greater
// than to. Identity and size are checked once, at the open, and a file cut short later is noticed
// when a read comes back empty.
FileResult OutputFile::readBack(const FolderHandle& folder, const std::string& name, const FileState& expected,
                                std::uint64_t from, std::uint64_t to,
                                const std::function<void(std::string_view)>& each)
{
    FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(&folder, name, Use::Read);
    if (!opened.ok())
        return opened.result();
    if (FileResult same = matches(opened->state, expected, SizeCheck::Exact, 0); !same.ok())
        return same;
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    // One buffer serves all pieces and is no larger than the range: 2.5 MiB is handed over as 1
    // MiB, 1 MiB and 0.5 MiB. The view given to each is overwritten by the next piece, so it must
    // not be kept.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, to - from)), '\0');
    while (from < to) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), to - from));
        std::size_t have = 0;
        // A read may give less than asked, so the piece is filled up before each sees it.
        while (have < want) {
            const NativeFile::Step step = NativeFile::readAt(opened->handle.get(), from + have, bytes.data() + have,
                                                             want - have);
            if (step.error != 0)
                return FileResult::failure(step.error);
            if (step.done == 0)
                return FileResult::failure(FileError::ChangedByOther); // shorter than it was
            have += step.done;
        }
        each(std::string_view(bytes.data(), want));
        from += want;
    }
    return closed(opened->handle);
}

FileResultOr<FileState> OutputFile::state(const std::string& path)
{
    FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(nullptr, path, Use::Look);
    if (!opened.ok())
        return opened.result();
    return opened->state;
}

namespace {

// Succeeds only once the new length is durable. Under the looser check a file already shorter than
// size is refused, so the cut never lengthens it.
FileResult truncateIn(const FolderHandle* folder, const std::string& name, const FileState& expected,
                      OutputFile::SizeCheck check, std::uint64_t size)
{
    FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(folder, name, Use::Cut);
    if (!opened.ok())
        return opened.result();
    FileResult same = matches(opened->state, expected, check, size);
    if (!same.ok())
        return same;
    // On the handle whose identity was checked: a file put in its place is never cut.
    if (!NativeFile::setLength(opened->handle.get(), size) || !NativeFile::flush(opened->handle.get()))
        return NativeFile::lastError();
    return closed(opened->handle);
}

FileResult removeIn(const FolderHandle* folder, const std::string& name, const FileState& expected,
                    OutputFile::SizeCheck check)
{
    FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(folder, name, Use::Remove);
    if (!opened.ok())
        return opened.result();
    // With 0 as the least size, the looser check accepts a file of any length, and identity alone
    // decides.
    FileResult same = matches(opened->state, expected, check, 0);
    if (!same.ok())
        return same;
    FileResult removed = NativeFile::removeName(folder, *opened, name);
    if (!removed.ok())
        return removed;
    // Syncing the folder is what makes the removal itself durable. A failure here comes after the
    // name is already gone.
    return NativeFile::syncFolderOf(folder == nullptr || !folder->isOpen() ? name : folder->pathOf(name));
}

FileResult syncIn(const FolderHandle* folder, const std::string& name, const FileIdentity& identity)
{
    FileResultOr<NativeFile::Opened> opened = NativeFile::openRegular(folder, name, Use::Flush);
    if (!opened.ok())
        return opened.result();
    // Size is left out on purpose of the comparison: a file that has grown or shrunk is still
    // flushed, as long as it is the same file.
    if (opened->state.identity != identity)
        return FileResult::failure(FileError::Replaced);
    if (!NativeFile::flush(opened->handle.get()))
        return NativeFile::lastError();
    return closed(opened->handle);
}

} // namespace

FileResult OutputFile::truncate(const std::string& path, const FileState& expected, SizeCheck check,
                                std::uint64_t size)
{
    return truncateIn(nullptr, path, expected, check, size);
}

FileResult OutputFile::truncate(const FolderHandle& folder, const std::string& name, const FileState& expected,
                                SizeCheck check, std::uint64_t size)
{
    return truncateIn(&folder, name, expected, check, size);
}

FileResult OutputFile::remove(const std::string& path, const FileState& expected, SizeCheck check)
{
    return removeIn(nullptr, path, expected, check);
}

FileResult OutputFile::remove(const FolderHandle& folder, const std::string& name, const FileState& expected,
                              SizeCheck check)
{
    return removeIn(&folder, name, expected, check);
}

FileResult OutputFile::sync(const std::string& path, const FileIdentity& identity)
{
    return syncIn(nullptr, path, identity);
}

FileResult OutputFile::sync(const FolderHandle& folder, const std::string& name, const FileIdentity& identity)
{
    return syncIn(&folder, name, identity);
}

} // namespace kolvane
