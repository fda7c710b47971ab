#pragma once

#include "platform/files/FileResult.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/TextBuffer.h"

#include <cstddef>
#include <functional>
#include <string>

namespace kolvane {

// Reads one input file whole.
class InputFile {
public:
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

    // How the name may reach the file.
    enum class Reach {
        Direct,        // the name itself is the file: a symbolic link there is refused (TooManyLinks)
        SameOwnerLink, // the name is a symbolic link; the file it reaches is read only when
                       // it has the link's owner (AccessDenied otherwise)
    };

    // Replaces text with every byte of the regular file at path, read to its end,
    // each run passed through hook and stop asked after each read. The room the
    // hook asks for is there whenever it runs and, for the last run, when this
    // returns, so that the text grows without a second copy (pages never written
    // cost no memory).
    // Never blocks on a FIFO or a device: such a file is refused, as is a folder.
    // On failure (ENOMEM when the hook fails) text is left empty.
    static FileResult readWhole(const std::string& path, TextBuffer& text, const ChunkHook& hook = {},
                                const StopCheck& stop = {}, Reach reach = Reach::Direct);
    // The same for the file name in folder.
    static FileResult readWhole(const FolderHandle& folder, const std::string& name, TextBuffer& text,
                                const ChunkHook& hook = {}, const StopCheck& stop = {},
                                Reach reach = Reach::Direct);
};

} // namespace kolvane
