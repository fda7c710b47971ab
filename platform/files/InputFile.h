#pragma once

#include "platform/files/FileResult.h"

#include <cstddef>
#include <functional>
#include <string>

namespace kolvane {

// Reads one input file whole.
class InputFile {
public:
    // Told each run of bytes as it arrives, in file order, while it is still in cache.
    using ChunkObserver = std::function<void(const char* data, std::size_t size)>;

    // Replaces text with every byte of the regular file at path, read to its end.
    // Capacity for about an eighth more is reserved, so that a caller can grow the
    // text in place without a second copy. Never blocks on a FIFO or a device: such
    // a file is refused, as is a folder. On failure text is left empty.
    static FileResult readWhole(const std::string& path, std::string& text,
                                const ChunkObserver& observer = {});
};

} // namespace kolvane
