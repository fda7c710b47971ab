#include "packing/LineEnds.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace kolvane {

LineEnds::LineEnds() : kernel_(&LineEndsKernel::of(chosen())) {}

LineEnds::LineEnds(Scan scan) : kernel_(&LineEndsKernel::of(available(scan) ? scan : chosen())) {}

bool LineEnds::reserveStage(std::size_t bytes)
{
    if (bytes + LineEndsKernel::kSlack <= stageSize_)
        return true;
    // A read's worth at least, so that a pack allocates once.
    const std::size_t size = std::max(bytes, kStageMinimum) + LineEndsKernel::kSlack;
    std::unique_ptr<char[]> stage(new (std::nothrow) char[size]);
    if (!stage)
        return false;
    stage_ = std::move(stage);
    stageSize_ = size;
    return true;
}

bool LineEnds::normaliseChunk(TextBuffer& text, std::size_t chunkStart)
{
    assert(chunkStart <= text.size());
    const std::size_t size = text.size() - chunkStart;
    if (size == 0)
        return true;
    assert(text.capacity() - chunkStart >= roomFor(size));
    char* const chunk = text.data() + chunkStart;
    // Every store stays within twice the chunk.
    const char* const limit = chunk + 2 * size;
    // The CR that ended the last chunk is lone unless this one starts with its LF.
    const bool settlesCr = pendingCr_ && chunk[0] != '\n';
    // The last byte's successor is in the next chunk: it is judged there, or at the end.
    pendingCr_ = chunk[size - 1] == '\r';
    const std::size_t judged = size - 1;
    const std::size_t first = kernel_->first(chunk, judged);
    if (first == judged) {
        if (settlesCr) {
            std::memmove(chunk + 1, chunk, size);
            chunk[0] = '\n';
            text.setSize(text.size() + 1);
        }
        return true;
    }
    // Everything from the first byte that moves is copied aside and comes back with
    // its LFs in one forward pass, while the chunk is still in cache.
    const std::size_t from = settlesCr ? 0 : first;
    if (!reserveStage(size - from))
        return false;
    std::memcpy(stage_.get(), chunk + from, size - from);
    char* to = chunk + from;
    if (settlesCr)
        *to++ = '\n';
    const char* const end = kernel_->expand(to, stage_.get(), size - from, judged - from, limit);
    text.setSize(static_cast<std::size_t>(end - text.data()));
    return true;
}

void LineEnds::finish(TextBuffer& text)
{
    const bool settlesCr = std::exchange(pendingCr_, false);
    const std::size_t size = text.size();
    const char* const bytes = text.data();
    // Every CR but a waiting last one has its LF by now, so the text ends with CR LF
    // exactly when its last line was ended.
    if (size == 0 || (size >= 2 && bytes[size - 2] == '\r' && bytes[size - 1] == '\n'))
        return;
    assert(text.capacity() - size >= roomFor(0));
    const std::string_view end = settlesCr ? "\n" : "\r\n";
    std::memcpy(text.data() + size, end.data(), end.size());
    text.setSize(size + end.size());
}

} // namespace kolvane
