/*
 * Decides, from times the caller passes in, when a pack may let events run and when the highlight
 * may move.
 */
#include "app/PackPacing.h"

namespace kolvane {

void PackPacing::start()
{
    lastPump_.reset();
    lastHighlight_.reset();
    pending_.reset();
}

bool PackPacing::pumpDue(Clock::time_point now) const
{
    return !lastPump_ || now - *lastPump_ >= kPumpInterval;
}

std::optional<std::size_t> PackPacing::highlight(std::size_t index, bool last, Clock::time_point now)
{
    // With the last move at 0 ms, an entry at 50 ms is only held as pending; one at 80 ms moves
    // it.
    if (last || !lastHighlight_ || now - *lastHighlight_ >= kHighlightInterval) {
        lastHighlight_ = now;
        pending_.reset();
        return index;
    }
    pending_ = index;
    return std::nullopt;
}

} // namespace kolvane
