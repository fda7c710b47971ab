/*
 * Gives the reading tests a buffer with stale text, so a read that leaves it in place shows, and
 * hooks that pair a rewrite with roomToDouble.
 */
#include "tests/platform/files/InputFixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace kolvane {

TextBuffer leftOver()
{
    TextBuffer text;
    const std::string left = "left over";
    EXPECT_TRUE(text.reserve(left.size()));
    left.copy(text.data(), left.size());
    text.setSize(left.size());
    return text;
}

std::size_t roomToDouble(std::size_t run)
{
    // A run of 5 bytes asks for 12.
    return 2 * run + 2;
}

InputFile::ChunkHook hookOf(std::function<bool(TextBuffer& text, std::size_t chunkStart)> rewrite)
{
    return {roomToDouble, std::move(rewrite)};
}

} // namespace kolvane
