// Another program holding an input or the output without sharing, as a virus
// scanner or a sync client does for a moment: the open waits for it, up to
// about a second, and then reports it as busy.
#include "platform/files/FolderHandle.h"
#include "platform/files/InputFile.h"
#include "platform/files/OutputFile.h"
#include "platform/files/windows/SharedOpen.h"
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

// A folder held open by another program, shared with no one.
class HeldFolder {
public:
    explicit HeldFolder(const std::string& path)
        : handle_(CreateFileW(longForm(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr))
    {
    }
    ~HeldFolder()
    {
        if (held())
            CloseHandle(handle_);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

struct Use {
    const char* what;
    std::string name;
    std::function<FileResult(const TempFolder&, const FileState&)> run;
    bool folder = false; // name is a folder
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
        // What the recovery reads back of a cut-off pack.
        {"reading the output's bytes", "alldata.txt",
         [](const TempFolder& dir, const FileState& output) {
             FolderHandle folder;
             if (FileResult opened = folder.open(dir.folderText()); !opened.ok())
                 return opened;
             return OutputFile::readBack(folder, "alldata.txt", output, 0, output.size, [](std::string_view) {});
         }},
        {"opening the folder", "sub",
         [](const TempFolder& dir, const FileState&) {
             FolderHandle folder;
             return folder.open(dir.folderText() + "sub\\");
         },
         true},
    };
}

// An input and an output ready for an append.
FileState prepared(const TempFolder& dir)
{
    dir.write("a.txt", "a\r\n");
    dir.makeFolder("sub");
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
            if (use.folder) {
                HeldFolder folder(dir.file(use.name));
                held = folder.held();
                Sleep(300);
                return;
            }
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
        const HeldFile file(use.folder ? dir.file("unused") : dir.file(use.name));
        const HeldFolder folder(use.folder ? dir.file(use.name) : dir.path());
        ASSERT_TRUE(file.held() && (!use.folder || folder.held()));
        const FileResult result = use.run(dir, output);
        EXPECT_EQ(result.error, FileError::BusyOrLocked);
        EXPECT_EQ(result.systemError, ERROR_SHARING_VIOLATION);
    }
}

// A file removed while another program still holds it (an editor's save that
// replaces it, a journal removed on FAT) stays at its name, pending deletion,
// and opens fail with ERROR_ACCESS_DENIED until that program lets it go: that
// is waited for, and the file then at the name is read. Any other denial fails
// at once. (Wine opens a file pending deletion: the system's answer is faked.)
TEST(SharingWindows, AFilePendingDeletionIsWaitedForAndADenialIsNot)
{
    static int gRefusals = 0;
    static bool gPending = false;
    static int gCalls = 0;
    SharedOpen::replaceCreateForTests([](const wchar_t* path, unsigned long access, unsigned long sharing,
                                         unsigned long disposition, unsigned long flags, bool& pending) -> void* {
        ++gCalls;
        pending = false;
        if (gRefusals > 0) {
            --gRefusals;
            pending = gPending;
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        return CreateFileW(path, access, sharing, nullptr, disposition, flags, nullptr);
    });
    for (const bool pending : {true, false}) {
        SCOPED_TRACE(pending ? "pending deletion" : "denied");
        TempFolder dir;
        dir.write("a.txt", "new\r\n");
        gRefusals = 3;
        gPending = pending;
        gCalls = 0;
        TextBuffer text;
        const FileResult result = InputFile::readWhole(dir.file("a.txt"), text);
        if (pending) {
            ASSERT_TRUE(result.ok()) << result.reason;
            EXPECT_EQ(text.view(), "new\r\n");
            EXPECT_EQ(gCalls, 4);
        } else {
            EXPECT_EQ(result.systemError, ERROR_ACCESS_DENIED);
            EXPECT_EQ(gCalls, 1);
        }
    }
    SharedOpen::replaceCreateForTests(nullptr);
}

} // namespace
} // namespace kolvane
