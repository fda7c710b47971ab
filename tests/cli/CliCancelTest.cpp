// A stop signal: the pack stops at its next look for one, leaves the output as it
// was and the status tells which signal stopped it. (Putting back what a pack had
// already appended when it stops is the core's, tested with the core.)
#include "cli/CancelSignal.h"
#include "cli/CliPacker.h"
#include "cli/UserLanguage.h"
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace kolvane::test {
namespace {

TEST(CliCancel, SigintStopsThePackWithNothingChangedAndExits130)
{
    TempFolder temp;
    writeFile(temp.root() / "a.txt", "a\r\n");
    writeFile(temp.root() / "b.txt", "b\r\n");
    writeFile(temp.root() / "alldata.txt", "kept\r\n");
    const auto before = snapshot(temp.root());

    // The handler stays installed for the run; the request it records is already there
    // when the pack looks for one after its first file.
    ASSERT_TRUE(CancelSignal::install());
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_EQ(CancelSignal::received(), SIGINT);

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    CliRequest request;
    request.mode = CliRequest::Mode::Pack;
    request.folder = temp.root().string();

    EXPECT_EQ(CliPacker::run(request, out, err, {}, UserLanguage::current()), 128 + SIGINT);
    EXPECT_EQ(std::ftell(out), 0L);
    EXPECT_EQ(snapshot(temp.root()), before);
    std::fclose(out);
    std::fclose(err);
}

// A list stopped part way is no list: nothing more is printed and the status
// says which signal stopped it, not that the files were listed.
TEST(CliCancel, SigintStopsAListBeforeItsNextNameAndExits130)
{
    TempFolder temp;
    writeFile(temp.root() / "a.txt", "a\r\n");
    ASSERT_TRUE(CancelSignal::install());
    ASSERT_EQ(std::raise(SIGINT), 0);

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    CliRequest request;
    request.mode = CliRequest::Mode::List;
    request.folder = temp.root().string();
    request.extension = "txt";

    EXPECT_EQ(CliPacker::run(request, out, err, {}, UserLanguage::current()), 128 + SIGINT);
    EXPECT_EQ(std::ftell(out), 0L);
    std::fclose(out);
    std::fclose(err);
}

} // namespace
} // namespace kolvane::test
