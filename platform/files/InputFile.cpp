#include "platform/files/InputFile.h"

#include "platform/files/NativeFile.h"

#include <algorithm>
#include <cstdint>

// The reading rules every platform shares; the system calls are each platform's.
namespace kolvane {

void InputFile::opened(FileHandle handle, std::uint64_t size)
{
    handle_ = std::move(handle);
    size_ = size;
    done_ = 0;
    ended_ = false;
}

FileResult InputFile::read(char* into, std::size_t ask, std::size_t& got)
{
    got = 0;
    if (ended_)
        return FileResult::success();
    // Never past the size it had: a read that asks no further than that ends
    // the file without one more read that finds nothing.
    const std::uint64_t left = size_ - done_;
    if (size_ > 0 && ask > left)
        ask = static_cast<std::size_t>(left);
    const Step step = readOnce(into, ask);
    if (step.error != 0)
        return FileResult::failure(step.error);
    got = step.got;
    done_ += got;
    if (got == 0) {
        ended_ = true;
        if (done_ < size_)
            return FileResult::failure(FileError::ChangedByOther); // cut while it was read
    }
    if (size_ > 0 && done_ == size_)
        ended_ = true;
    return FileResult::success();
}

FileResult InputFile::close()
{
    ended_ = true;
    if (!handle_.valid())
        return FileResult::success();
    if (!handle_.close())
        return NativeFile::lastError();
    return FileResult::success();
}

FileResult InputFile::readWholeFrom(InputFile& file, TextBuffer& text, const ChunkHook& hook, const StopCheck& stop)
{
    // The room the hook needs from where a run starts; the run itself without one.
    const auto roomFor = [&hook](std::size_t run) { return hook && hook.roomFor ? hook.roomFor(run) : run; };
    const auto failed = [&text](FileResult result) {
        text.clear();
        return result;
    };
    // Room for the whole file as one run: one range, of which each run takes what it needs.
    if (file.size() > SIZE_MAX || !text.reserveRange(roomFor(static_cast<std::size_t>(file.size()))))
        return failed(FileResult::failure(kNoMemory));
    while (!file.ended()) {
        const std::size_t start = text.size();
        const std::size_t ask = file.size_ > 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(kRun, file.size_ - file.done_)) : kRun;
        const std::size_t room = roomFor(ask);
        if (room > SIZE_MAX - start || !text.reserve(start + room))
            return failed(FileResult::failure(kNoMemory));
        std::size_t got = 0;
        // Straight into the buffer: nothing is filled first.
        FileResult read = file.read(text.data() + start, ask, got);
        if (!read.ok())
            return failed(read);
        if (got == 0)
            break;
        text.setSize(start + got);
        if (hook && !hook.rewrite(text, start))
            return failed(FileResult::failure(kNoMemory));
        // After every read, so that a large file cannot hold a stop off.
        if (stop && stop())
            return failed(FileResult::failure(FileError::Stopped));
    }
    // The room for what the caller adds after the last run.
    if (!text.reserve(text.size() + roomFor(0)))
        return failed(FileResult::failure(kNoMemory));
    FileResult closed = file.close();
    if (!closed.ok())
        return failed(closed);
    return FileResult::success();
}

FileResult InputFile::readWhole(const std::string& path, TextBuffer& text, const ChunkHook& hook,
                                const StopCheck& stop, Reach reach)
{
    text.clear();
    InputFile file;
    FileResult opened = file.open(path, reach);
    if (!opened.ok())
        return opened;
    return readWholeFrom(file, text, hook, stop);
}

FileResult InputFile::readWhole(const FolderHandle& folder, const std::string& name, TextBuffer& text,
                                const ChunkHook& hook, const StopCheck& stop, Reach reach)
{
    text.clear();
    InputFile file;
    FileResult opened = file.open(folder, name, reach);
    if (!opened.ok())
        return opened;
    return readWholeFrom(file, text, hook, stop);
}

} // namespace kolvane
