// Another program holding an input or the output without sharing, as a virus
// scanner or a sync client does for a moment: the open waits for it, up to
// about a second, and then reports it as busy.
#include "platform/files/InputFile.h"
#include "platform/files/OutputFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace kolvane {
namespace {

struct Use {
    const char* what;
    std::string name;
    std::function<FileResult(const TempFolder&, const FileState&)> run;
};

std::vector<Use> uses()
{
    return {
        {"reading an input", "a.txt",
         [](const TempFolder& dir, const FileState&) {
             TextBuffer text;
             return InputFile::readWhole(dir.file("a.txt"), text);
         }},
        {"appending to the output", "alldata.txt",
         [](const TempFolder& dir, const FileState& output) {
             return OutputFile::append(dir.file("alldata.txt"), "b\r\n", output).result;
         }},
    };
}

// An input and an output ready for an append.
FileState prepared(const TempFolder& dir)
{
    dir.write("a.txt", "a\r\n");
    const FileResultOr<OutputFile::Prepared> output = OutputFile::prepare(dir.file("alldata.txt"));
    EXPECT_TRUE(output.ok());
    return output.ok() ? output->state : FileState();
}

TEST(SharingWindows, AFileHeldForAMomentIsWaitedFor)
{
    for (const Use& use : uses()) {
        SCOPED_TRACE(use.what);
        TempFolder dir;
        const FileState output = prepared(dir);
        std::atomic<bool> held{false};
        std::thread holder([&] {
            HeldFile file(dir.file(use.name));
            held = file.held();
            Sleep(300);
        });
        while (!held)
            Sleep(1);
        const FileResult result = use.run(dir, output);
        holder.join();
        EXPECT_TRUE(result.ok()) << result.reason;
    }
}

TEST(SharingWindows, AFileHeldLongerIsBusy)
{
    for (const Use& use : uses()) {
        SCOPED_TRACE(use.what);
        TempFolder dir;
        const FileState output = prepared(dir);
        HeldFile file(dir.file(use.name));
        ASSERT_TRUE(file.held());
        const FileResult result = use.run(dir, output);
        EXPECT_EQ(result.error, FileError::BusyOrLocked);
        EXPECT_EQ(result.systemError, ERROR_SHARING_VIOLATION);
    }
}

} // namespace
} // namespace kolvane
