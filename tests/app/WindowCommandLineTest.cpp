// Which arguments the window program answers (help, version), which names its
// folder, and what is left to open the window as it is.
#include "app/WindowCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kolvane {
namespace {

using Convention = WindowCommandLine::Convention;
using Request = WindowCommandLine::Request;

struct Case {
    std::vector<std::string_view> arguments;
    Convention convention;
    Request request;
    std::string_view folder;
};

TEST(WindowCommandLine, DecidesOptionsBeforeTheFolder)
{
    const Case cases[] = {
        {{}, Convention::posix, Request::none, {}},
        {{}, Convention::windows, Request::none, {}},
        {{"--help"}, Convention::posix, Request::help, {}},
        {{"-h"}, Convention::windows, Request::help, {}},
        {{"--help"}, Convention::windows, Request::help, {}},
        {{"/?"}, Convention::windows, Request::help, {}},
        // A root folder's "?" file on Linux is no option there.
        {{"/?"}, Convention::posix, Request::folder, "/?"},
        {{"--version"}, Convention::posix, Request::version, {}},
        {{"--version"}, Convention::windows, Request::version, {}},
        // The first option wins, wherever it stands before a "--".
        {{"--version", "--help"}, Convention::posix, Request::version, {}},
        {{"C:\\notes", "/?"}, Convention::windows, Request::help, {}},
        {{"/home/me/notes", "--version"}, Convention::posix, Request::version, {}},
        // After "--" an option's spelling is a folder's name.
        {{"--", "--help"}, Convention::posix, Request::folder, "--help"},
        {{"--", "/?"}, Convention::windows, Request::folder, "/?"},
        {{"C:\\notes"}, Convention::windows, Request::folder, "C:\\notes"},
        {{"D:\\\""}, Convention::windows, Request::folder, "D:\\\""},
        {{"/home/me/notes", "/tmp"}, Convention::posix, Request::folder, "/home/me/notes"},
        // Neither "-help" nor "/help" nor "--HELP" is an option: they stay folders.
        {{"-help"}, Convention::windows, Request::folder, "-help"},
        {{"/help"}, Convention::windows, Request::folder, "/help"},
        {{"--HELP"}, Convention::posix, Request::folder, "--HELP"},
        // An empty first argument (or one that could not be read) chooses none.
        {{""}, Convention::windows, Request::none, {}},
        {{"", "C:\\notes"}, Convention::windows, Request::none, {}},
        {{"--"}, Convention::posix, Request::none, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string_view argument : c.arguments)
            shown += "[" + std::string(argument) + "]";
        SCOPED_TRACE(shown + (c.convention == Convention::windows ? " windows" : " posix"));
        const WindowCommandLine::Decision decision = WindowCommandLine::decide(c.arguments, c.convention);
        EXPECT_EQ(decision.request, c.request);
        EXPECT_EQ(decision.folder, c.folder);
    }
}

// The Windows box names the program as its users start it and every option it takes.
TEST(WindowCommandLine, WindowsHelpNamesTheProgramAndItsOptions)
{
    const std::string help = WindowCommandLine::windowsHelp();
    EXPECT_EQ(help.rfind("使い方: kolvane.exe [フォルダ]\n", 0), 0u) << help;
    for (const char* option : {"/?", "-h", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

} // namespace
} // namespace kolvane
