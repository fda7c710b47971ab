#include "packing/LineEnds.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <utility>

namespace kolvane {

LineEnds::LineEnds() : kernel_(&LineEndsKernel::of(chosen())) {}

LineEnds::LineEnds(Scan scan) : kernel_(&LineEndsKernel::of(available(scan) ? scan : chosen())) {}

bool LineEnds::reserveStage(std::size_t bytes)
{
    if (bytes <= stageSize_)
        return true;
    // A read's worth at least, so that a pack allocates once.
    const std::size_t size = std::max(bytes, kStageMinimum);
    std::unique_ptr<char[]> stage(new (std::nothrow) char[size]);
    if (!stage)
        return false;
    stage_ = std::move(stage);
    stageSize_ = size;
    return true;
}

void LineEnds::settle(std::string_view& out, bool last)
{
    if (!out.empty()) {
        endsLine_ = out.size() >= 2 ? out[out.size() - 2] == '\r' && out.back() == '\n'
                                    : lastByte_ == '\r' && out[0] == '\n';
        lastByte_ = out.back();
    }
    if (!last)
        return;
    // Every CR but a waiting last one has its LF by now, so the text ends with CR LF
    // exactly when its last line was ended. Written in the room past out, which
    // both buffers keep.
    const std::string_view end = std::exchange(pendingCr_, false) ? "\n" : endsLine_ ? "" : "\r\n";
    if (!end.empty()) {
        char* const at = const_cast<char*>(out.data()) + out.size();
        std::memcpy(at, end.data(), end.size());
        out = {out.data(), out.size() + end.size()};
    }
    endsLine_ = true;
    lastByte_ = 0;
}

bool LineEnds::convert(char* chunk, std::size_t size, bool last, std::string_view& out)
{
    if (size == 0) {
        // The end alone: written in the caller's room before the empty chunk.
        out = {chunk, 0};
        settle(out, last);
        return true;
    }
    // The CR that ended the last chunk is lone unless this one starts with its LF.
    const bool settlesCr = pendingCr_ && chunk[0] != '\n';
    // The last byte's successor is in the next chunk: it is judged there, or at the end.
    pendingCr_ = chunk[size - 1] == '\r';
    const std::size_t judged = size - 1;
    const std::size_t first = kernel_->first(chunk, judged);
    if (first == judged) {
        out = {chunk, size};
        if (settlesCr) {
            chunk[-1] = '\n';
            out = {chunk - 1, size + 1};
        }
        settle(out, last);
        return true;
    }
    // Written once into the stage: the bytes before the first lone CR as they are,
    // the rest with its LFs in one forward pass, while the chunk is still in cache.
    // Every byte may gain an LF, the settled CR one, the end two.
    if (!reserveStage(2 * size + 1 + kEndRoom))
        return false;
    char* to = stage_.get();
    if (settlesCr)
        *to++ = '\n';
    std::memcpy(to, chunk, first);
    to += first;
    const char* const limit = stage_.get() + stageSize_;
    const char* const end = kernel_->expand(to, chunk + first, size - first, judged - first, limit);
    out = {stage_.get(), static_cast<std::size_t>(end - stage_.get())};
    settle(out, last);
    return true;
}

} // namespace kolvane
