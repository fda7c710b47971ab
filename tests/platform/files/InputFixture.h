#pragma once

#include "platform/files/InputFile.h"
#include "platform/files/TextBuffer.h"
#include "tests/support/TempFolder.h"

#include <cstddef>
#include <functional>
#include <string>

namespace kolvane {

// A file of the given bytes in a fresh temporary folder, removed with it.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) { folder_.write("input.txt", bytes); }

    std::string path() const { return folder_.file("input.txt"); }

private:
    TempFolder folder_;
};

// A buffer that already holds some text, as one left from an earlier file.
TextBuffer leftOver();

// The room the hooks of these tests ask for: a run twice over, and two bytes.
std::size_t roomToDouble(std::size_t run);

// A hook that rewrites with rewrite in the room roomToDouble asks for.
InputFile::ChunkHook hookOf(std::function<bool(TextBuffer& text, std::size_t chunkStart)> rewrite);

} // namespace kolvane
