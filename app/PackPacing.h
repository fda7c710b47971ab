#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kolvane {

// How a window paces itself while a pack runs, the same for both windows: events
// are let through at most kPumpInterval apart, inside a file too (Windows marks a
// window whose thread has not asked for messages for 5 s as not responding,
// learn.microsoft.com/windows/win32/api/winuser/nf-winuser-ishungappwindow);
// the highlight follows the files, moved at most every kHighlightInterval and
// always onto the last one, so that a pack of many small files is not held up
// painting the list. Times are given by the caller, so that the rule is its own.
class PackPacing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPumpInterval{100};
    static constexpr std::chrono::milliseconds kHighlightInterval{80};
    // Bytes written to an output between two flushes of it while a window packs,
    // so that the flush at the end, which lets no event through, stays short
    // even on a slow stick or a network share.
    static constexpr std::uint64_t kFlushPiece = 4u << 20;

    // A pack starts: the next pump and highlight are due at once.
    void start();

    // Whether the waiting events are due to run now.
    bool pumpDue(Clock::time_point now) const;
    // Events were let through at now.
    void pumped(Clock::time_point now) { lastPump_ = now; }

    // The pack has read entry index; last when it is the list's last entry. The
    // entry to highlight now, if any: this one, when its time has come.
    std::optional<std::size_t> highlight(std::size_t index, bool last, Clock::time_point now);
    // The entry read last and not highlighted yet, if any.
    std::optional<std::size_t> pendingHighlight() const { return pending_; }

private:
    std::optional<Clock::time_point> lastPump_;
    std::optional<Clock::time_point> lastHighlight_;
    std::optional<std::size_t> pending_;
};

} // namespace kolvane
