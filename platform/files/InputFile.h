#pragma once

#include "platform/files/FileHandle.h"
#include "platform/files/FileResult.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/TextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kolvane {

// One input file, open for reading and read in order, up to the size it had when
// opened: bytes added later are not read (the pack's output, which may be one of
// its own inputs, grows by the pack's appends while it is read). A file that ends
// short of that size has been changed while it was read, and fails with
// ChangedByOther. A file the system gives no size for (size 0: /proc) is read to
// its end.
class InputFile {
public:
    // How the name may reach the file.
    enum class Reach {
        Direct,        // the name itself is the file: a symbolic link there is refused (TooManyLinks)
        SameOwnerLink, // the name is a symbolic link; the file it reaches is read only when
                       // it has the link's owner (AccessDenied otherwise)
    };

    InputFile() = default;
    InputFile(InputFile&&) noexcept = default;
    InputFile& operator=(InputFile&&) noexcept = default;

    // Opens the regular file name in folder (or at path), closing one held before.
    // Never blocks on a FIFO or a device: such a file is refused, as is a folder.
    FileResult open(const FolderHandle& folder, const std::string& name, Reach reach = Reach::Direct);
    FileResult open(const std::string& path, Reach reach = Reach::Direct);
    bool isOpen() const { return handle_.valid(); }
    // The size it had when opened (0 also when the system gives none).
    std::uint64_t size() const { return size_; }

    // Reads the file's next bytes into [into, into + ask), ask > 0: got is what
    // came, 0 once every byte is read.
    FileResult read(char* into, std::size_t ask, std::size_t& got);
    // Whether every byte is read: the next read would give none.
    bool ended() const { return ended_; }
    // Closes it; a failure the system reports is returned.
    FileResult close();

    // Given each run of bytes as it arrives, in file order, while it is still in
    // cache. rewrite gets the run as text[chunkStart, text.size()) and may rewrite
    // that tail in place, growing it (setSize) within the room roomFor(the run's
    // size) says it needs from chunkStart, which the reader has made; the next run is
    // read in after whatever it leaves. rewrite returns false when it runs out of
    // memory. roomFor also covers what the caller adds after the last run.
    struct ChunkHook {
        std::size_t (*roomFor)(std::size_t run);
        std::function<bool(TextBuffer& text, std::size_t chunkStart)> rewrite;

        explicit operator bool() const { return static_cast<bool>(rewrite); }
    };
    // Asked after every read: true stops the reading with FileError::Stopped.
    using StopCheck = std::function<bool()>;
    // Bytes asked of each read by readWhole.
    static constexpr std::size_t kRun = 256 * 1024;

    // Replaces text with every byte of the regular file at path, as read() gives
    // them, each run passed through hook and stop asked after each read. The room
    // the hook asks for is there whenever it runs and, for the last run, when this
    // returns, so that the text grows without a second copy (pages never written
    // cost no memory). On failure (ENOMEM when the hook fails) text is left empty.
    static FileResult readWhole(const std::string& path, TextBuffer& text, const ChunkHook& hook = {},
                                const StopCheck& stop = {}, Reach reach = Reach::Direct);
    // The same for the file name in folder.
    static FileResult readWhole(const FolderHandle& folder, const std::string& name, TextBuffer& text,
                                const ChunkHook& hook = {}, const StopCheck& stop = {},
                                Reach reach = Reach::Direct);

private:
    // One read of the system: the bytes it gave (0 at the end), or its error
    // code. Interrupted reads are retried inside. Platform source.
    struct Step {
        std::size_t got = 0;
        int error = 0;
    };
    Step readOnce(char* into, std::size_t ask);
    // The system's code for memory that cannot be had. Platform source.
    static const int kNoMemory;
    // Takes over an opened file of size (platform sources call it).
    void opened(FileHandle handle, std::uint64_t size);
    static FileResult readWholeFrom(InputFile& file, TextBuffer& text, const ChunkHook& hook, const StopCheck& stop);

    FileHandle handle_;
    std::uint64_t size_ = 0;
    std::uint64_t done_ = 0;
    bool ended_ = true;
};

} // namespace kolvane
