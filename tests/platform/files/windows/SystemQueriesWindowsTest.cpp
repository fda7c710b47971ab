// What Wine does not show as Windows does, through the files layer's seam: the
// reparse tags of cloud files and links at the output's and an input's name, and
// owners of links made in an administrator's prompt. The real queries are tried
// where Wine answers them.
#include "platform/files/InputFile.h"
#include "platform/files/OutputFile.h"
#include "platform/files/windows/FileOwner.h"
#include "platform/files/windows/HandleInfo.h"
#include "platform/files/windows/SystemQueries.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace kolvane {
namespace {

// The system's queries, with chosen answers where a test sets them.
class FakeQueries : public SystemQueries {
public:
    FakeQueries() { SystemQueries::replace(this); }
    ~FakeQueries() override { SystemQueries::replace(nullptr); }

    unsigned long reparseTag(PlatformFile, unsigned long) const override { return tag; }
    FileResultOr<std::string> ownerOf(PlatformFile file) const override
    {
        HandleInfo info;
        if (!HandleInfo::of(file, info).ok())
            return FileResult::failure(ERROR_INVALID_HANDLE);
        const auto found = owners.find(info.index);
        return found != owners.end() ? found->second : std::string();
    }
    FileResultOr<Process> process() const override { return us; }

    unsigned long tag = 0;
    std::map<std::uint64_t, std::string> owners; // by file index
    Process us;
};

// An open handle of path, shared with everyone, closed with the object.
class Opened {
public:
    explicit Opened(const std::string& path)
        : handle_(CreateFileW(longForm(path).c_str(), GENERIC_READ | READ_CONTROL,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~Opened()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    HANDLE handle() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

constexpr unsigned long kCloud = 0x9000601AUL; // IO_REPARSE_TAG_CLOUD_6
constexpr const char* kUser = "S-1-5-21-1-2-3-1001";
constexpr const char* kOtherUser = "S-1-5-21-1-2-3-1002";
constexpr const char* kAdministrators = "S-1-5-32-544";

// A cloud file is the output itself; a link or a junction at its name is refused.
TEST(SystemQueriesWindows, TheOutputTakesCloudFilesAndRefusesLinks)
{
    struct Case {
        const char* what;
        unsigned long tag;
        bool taken;
    };
    const Case cases[] = {
        {"cloud placeholder", kCloud, true},
        {"deduplicated", IO_REPARSE_TAG_DEDUP, true},
        {"symbolic link", IO_REPARSE_TAG_SYMLINK, false},
        {"junction", IO_REPARSE_TAG_MOUNT_POINT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        dir.write("alldata.txt", "kept\r\n");
        FakeQueries fake;
        fake.tag = c.tag;
        const FileResultOr<OutputFile::Prepared> prepared = OutputFile::prepare(dir.file("alldata.txt"));
        if (!c.taken) {
            EXPECT_EQ(prepared.result().error, FileError::NotRegularFile);
            EXPECT_EQ(OutputFile::state(dir.file("alldata.txt")).result().error, FileError::NotRegularFile);
            continue;
        }
        ASSERT_TRUE(prepared.ok()) << prepared.result().reason;
        const OutputFile::Appended appended = OutputFile::append(dir.file("alldata.txt"), "a\r\n", prepared->state);
        ASSERT_TRUE(appended.result.ok()) << appended.result.reason;
        ASSERT_TRUE(OutputFile::sync(dir.file("alldata.txt"), appended.after.identity).ok());
        EXPECT_EQ(dir.read("alldata.txt"), "kept\r\na\r\n");
        EXPECT_TRUE(OutputFile::truncate(dir.file("alldata.txt"), appended.after, OutputFile::SizeCheck::Exact,
                                         prepared->state.size)
                        .ok());
        EXPECT_EQ(dir.read("alldata.txt"), "kept\r\n");
    }
}

TEST(SystemQueriesWindows, AnInputThatIsACloudFileIsReadAndALinkPutInItsPlaceIsRefused)
{
    TempFolder dir;
    dir.write("a.txt", "text\r\n");
    FakeQueries fake;
    TextBuffer text;
    fake.tag = kCloud;
    ASSERT_TRUE(InputFile::readWhole(dir.file("a.txt"), text).ok());
    EXPECT_EQ(text.view(), "text\r\n");
    fake.tag = IO_REPARSE_TAG_SYMLINK;
    EXPECT_EQ(InputFile::readWhole(dir.file("a.txt"), text).error, FileError::TooManyLinks);
}

// A link counts when it and its target have one owner, or both are ours: the
// user's, or a group of the user's token such as Administrators.
TEST(SystemQueriesWindows, ALinkMayReachItsTargetWhenBothAreOurs)
{
    struct Case {
        const char* what;
        std::string link;
        std::string target;
        bool reaches;
    };
    const Case cases[] = {
        {"one owner", kOtherUser, kOtherUser, true},
        {"made in an administrator's prompt", kAdministrators, kUser, true},
        {"another user's link to our file", kOtherUser, kUser, false},
        {"our link to another user's file", kAdministrators, kOtherUser, false},
        {"no owner", "", "", false},
    };
    TempFolder dir;
    dir.write("link", "");
    dir.write("target", "");
    const Opened link(dir.file("link"));
    const Opened target(dir.file("target"));
    ASSERT_TRUE(link.valid() && target.valid());
    HandleInfo linkInfo, targetInfo;
    ASSERT_TRUE(HandleInfo::of(link.handle(), linkInfo).ok());
    ASSERT_TRUE(HandleInfo::of(target.handle(), targetInfo).ok());
    FakeQueries fake;
    fake.us = {kUser, kUser, {"S-1-1-0", kAdministrators}};
    for (const Case& c : cases) {
        fake.owners = {{linkInfo.index, c.link}, {targetInfo.index, c.target}};
        const FileResultOr<bool> may = FileOwner::linkMayReach(link.handle(), target.handle());
        ASSERT_TRUE(may.ok()) << c.what;
        EXPECT_EQ(*may, c.reaches) << c.what;
    }
}

// The real queries, as far as Wine answers them.
TEST(SystemQueriesWindows, TheSystemAnswersForAFileOfOurs)
{
    TempFolder dir;
    dir.write("a.txt", "a");
    const Opened opened(dir.file("a.txt"));
    ASSERT_TRUE(opened.valid());
    const HANDLE file = opened.handle();
    const SystemQueries& system = SystemQueries::current();
    EXPECT_EQ(system.reparseTag(file, FILE_ATTRIBUTE_REPARSE_POINT), 0u);
    const FileResultOr<SystemQueries::Process> us = system.process();
    ASSERT_TRUE(us.ok()) << us.result().reason;
    EXPECT_EQ(us->user.rfind("S-1-", 0), 0u);
    const FileResultOr<std::string> owner = system.ownerOf(file);
    ASSERT_TRUE(owner.ok()) << owner.result().reason;
    bool ours = false;
    EXPECT_TRUE(FileOwner::isOurs(file, ours).ok());
    EXPECT_EQ(ours, *owner == us->user || *owner == us->newFileOwner);
}

} // namespace
} // namespace kolvane
