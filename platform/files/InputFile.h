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
    // cache: the run is text[chunkStart, text.size()). It may rewrite that tail in
    // place, growing it (setSize) to at most twice its size, for which the text has
    // the capacity; the next run is read in after whatever it leaves. Returns false
    // when it runs out of memory.
    using ChunkHook = std::function<bool(TextBuffer& text, std::size_t chunkStart)>;
    // Asked after every read: true stops the reading with FileError::Stopped.
    using StopCheck = std::function<bool()>;

    // How the name may reach the file.
    enum class Reach {
        Direct,        // the name itself is the file: a symbolic link there is refused (TooManyLinks)
        SameOwnerLink, // the name is a symbolic link; the file it reaches is read only when
                       // it has the link's owner (AccessDenied otherwise)
    };

    // Replaces text with every byte of the regular file at path, read to its end,
    // each run passed through hook and stop asked after each read. Capacity for
    // twice the text and two bytes more is there whenever the hook runs and when
    // this returns, so that the hook, and the caller by two bytes after it, can
    // grow the text without a second copy (pages never written cost no memory).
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
