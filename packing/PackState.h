#pragma once

#include "packing/MatchingFileList.h"
#include "packing/PackNotices.h"
#include "platform/files/TextBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kolvane {

// The state the window holds for its whole life besides the texts of its two fields.
struct PackState {
    // 1 once a folder has been accepted; the pack goes on only when it equals 1.
    std::int16_t intFolderSet = 0;
    // The chunk of the input file being read; empty between packs. The one read
    // buffer of a pack, reused from chunk to chunk and file to file.
    TextBuffer strPackBuffer;
    // The entries the file list control shows.
    MatchingFileList fileList;
    // What the commands met about journals and interrupted packs, told through it.
    PackNotices notices;
};

} // namespace kolvane
