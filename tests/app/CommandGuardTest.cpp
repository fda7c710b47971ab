#include "app/CommandGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolvane {
namespace {

using Command = CommandGuard::Command;
using Close = CommandGuard::Close;

// What a command started from inside another one (as the window's events do
// during a pack's pause or while the browser is open) gets to do.
TEST(CommandGuard, ACommandAskedForDuringAnotherIsIgnored)
{
    for (const Command outer : {Command::Browse, Command::Refresh, Command::Pack}) {
        CommandGuard guard;
        std::vector<std::string> ran;
        EXPECT_FALSE(guard.run(outer, [&] {
            ran.push_back("outer");
            EXPECT_EQ(guard.running(), outer);
            for (const Command inner : {Command::Browse, Command::Refresh, Command::Pack})
                EXPECT_FALSE(guard.run(inner, [&] { ran.push_back("inner"); }));
        }));
        EXPECT_EQ(ran, std::vector<std::string>{"outer"});
        EXPECT_EQ(guard.running(), Command::None);
        // Once it has ended, the next command runs.
        guard.run(Command::Refresh, [&] { ran.push_back("after"); });
        EXPECT_EQ(ran.back(), "after");
    }
}

TEST(CommandGuard, CloseWaitsForTheCommandUnderWayAndCancelsAnOpenBrowserOnce)
{
    struct Case {
        Command command;
        Close first;
    };
    const Case cases[] = {
        {Command::Browse, Close::CancelBrowser},
        {Command::Pack, Close::AfterCommand},
        {Command::Refresh, Close::AfterCommand},
    };
    for (const Case& c : cases) {
        CommandGuard guard;
        EXPECT_FALSE(guard.closeRequested());
        const bool closeNow = guard.run(c.command, [&] {
            EXPECT_EQ(guard.requestClose(), c.first);
            EXPECT_TRUE(guard.closeRequested());
            // Alt+F4 after Esc: asked again, it waits all the same, and says nothing new.
            EXPECT_EQ(guard.requestClose(), Close::AfterCommand);
        });
        EXPECT_TRUE(closeNow);
        EXPECT_EQ(guard.requestClose(), Close::Now);
    }
    CommandGuard idle;
    EXPECT_EQ(idle.requestClose(), Close::Now);
    EXPECT_FALSE(idle.run(Command::Pack, [] {}));
}

} // namespace
} // namespace kolvane
