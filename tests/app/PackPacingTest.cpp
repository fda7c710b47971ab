// The pacing both windows follow while a pack runs: events at most 100 ms apart,
// the highlight at most every 80 ms and always on the last file.
#include "app/PackPacing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace kolvane {
namespace {

using namespace std::chrono_literals;
using Clock = PackPacing::Clock;

TEST(PackPacing, EventsAreDueAtTheStartAndAtMostAPumpIntervalApart)
{
    const Clock::time_point t0{};
    PackPacing pacing;
    pacing.start();
    EXPECT_TRUE(pacing.pumpDue(t0));
    pacing.pumped(t0);
    EXPECT_FALSE(pacing.pumpDue(t0 + 99ms));
    EXPECT_TRUE(pacing.pumpDue(t0 + 100ms));
    pacing.pumped(t0 + 100ms);
    EXPECT_FALSE(pacing.pumpDue(t0 + 150ms));
    // A new pack owes nothing to the last one.
    pacing.start();
    EXPECT_TRUE(pacing.pumpDue(t0 + 150ms));
}

TEST(PackPacing, TheHighlightFollowsTheFilesAtMostEveryIntervalAndEndsOnTheLast)
{
    struct Step {
        std::size_t index;
        bool last;
        std::chrono::milliseconds at;
        std::optional<std::size_t> shown;   // highlighted now
        std::optional<std::size_t> pending; // read, not shown yet
    };
    const std::vector<Step> steps = {
        {0, false, 0ms, 0, std::nullopt},  // the first at once
        {1, false, 30ms, std::nullopt, 1}, // too soon: waits
        {2, false, 79ms, std::nullopt, 2}, // still too soon: the newer one waits instead
        {3, false, 80ms, 3, std::nullopt}, // its time
        {4, false, 100ms, std::nullopt, 4},
        {5, true, 101ms, 5, std::nullopt}, // the last one always
    };
    const Clock::time_point t0{};
    PackPacing pacing;
    pacing.start();
    for (const Step& step : steps) {
        EXPECT_EQ(pacing.highlight(step.index, step.last, t0 + step.at), step.shown) << "file " << step.index;
        EXPECT_EQ(pacing.pendingHighlight(), step.pending) << "file " << step.index;
    }
}

} // namespace
} // namespace kolvane
