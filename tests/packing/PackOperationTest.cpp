#include "packing/PackMessages.h"
#include "packing/PackOperation.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kolvane {
namespace {

using Events = std::vector<std::string>;
using Names = std::vector<std::string>;

class PackOperationTest : public ::testing::Test {
protected:
    PackOperationTest()
    {
        window.folder = dir.folderText();
        window.state.intFolderSet = 1;
    }

    // The message, with the cursor back to normal before it, and nothing else after it.
    void expectOneMessageAfterCursor(const std::string& message)
    {
        ASSERT_EQ(window.messages, Names{message});
        ASSERT_GE(window.events.size(), 2u);
        EXPECT_EQ(window.events.back(), "message");
        EXPECT_EQ(window.events[window.events.size() - 2], "busy off");
        EXPECT_FALSE(window.busy);
        EXPECT_TRUE(window.state.strPackBuffer.empty());
    }

    TempFolder dir;
    FakePackWindow window;
};

TEST_F(PackOperationTest, TwoFilesInListOrderWithNothingBetweenTheirBlocks)
{
    dir.write("b.txt", "3");
    dir.write("a.txt", "1\r\n2\r\n");
    EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.txt"), "1\r\n2\r\n3\r\n");
    EXPECT_EQ(window.events, (Events{"refreshed", "busy on", "pump 1", "select 0", "pump 2", "select 1",
                                     "busy off", "message"}));
    EXPECT_EQ(window.messages, Names{"パック完了"});
    EXPECT_TRUE(window.state.strPackBuffer.empty());
    EXPECT_EQ(window.state.intFolderSet, 1);
    EXPECT_EQ(window.extension, "txt");
}

TEST_F(PackOperationTest, SecondPackAppendsASecondCopyWithTheOutputAsAnInput)
{
    dir.write("a.txt", "1\r\n2\r\n");
    dir.write("b.txt", "3");
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    const std::string first = "1\r\n2\r\n3\r\n";
    ASSERT_EQ(dir.read("alldata.txt"), first);

    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(window.state.fileList.names(), (Names{"a.txt", "alldata.txt", "b.txt"}));
    // a.txt, then alldata.txt read whole as it is at its turn, then b.txt.
    const std::string afterA = first + "1\r\n2\r\n";
    EXPECT_EQ(dir.read("alldata.txt"), afterA + afterA + "3\r\n");
}

TEST_F(PackOperationTest, ExistingOutputIsReadInItsPlaceInTheList)
{
    dir.write("alldata.txt", "old\n");
    dir.write("a.txt", "x");
    dir.write("z.txt", "z\r");
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(window.selected, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(dir.read("alldata.txt"), "old\n" "x\r\n" "old\nx\r\n" "z\r\n");
}

TEST_F(PackOperationTest, ExtensionIsUsedAsTypedInTheOutputName)
{
    dir.write("a.txt", "a");
    window.extension = "TXT";
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.TXT"), "a\r\n");
    EXPECT_FALSE(dir.exists("alldata.txt"));
}

TEST_F(PackOperationTest, NewOutputTakesTheUsualModeForNewFiles)
{
    dir.write("a.txt", "a");
    const mode_t old = ::umask(022);
    const PackOutcome outcome = PackOperation::run(window);
    ::umask(old);
    ASSERT_EQ(outcome, PackOutcome::Done);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("alldata.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(PackOperationTest, ChecksInOrderAndARefusalWritesNothing)
{
    dir.write("a.txt", "a");
    const std::string missing = dir.file("gone") + "/";
    struct Case {
        int folderSet;
        std::string folder;
        std::string extension;
        PackOutcome outcome;
        std::string message;
    };
    const std::string folder = dir.folderText();
    const std::string unreadable = "フォルダを開けません: " + missing + "\nNo such file or directory";
    const std::vector<Case> cases = {
        {0, folder, "txt", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {0, folder, "", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {0, "", "", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {2, folder, "txt", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {0, missing, "t/t", PackOutcome::NoFolder, "正式なフォルダを選んで下さい"},
        {1, missing, "", PackOutcome::NoExtension, "拡張子を入力して下さい"},
        {1, folder, "", PackOutcome::NoExtension, "拡張子を入力して下さい"},
        {1, missing, "t:t", PackOutcome::BadExtension, "拡張子に使えない文字が含まれています"},
        {1, missing, "txt", PackOutcome::FolderUnreadable, unreadable},
        {1, folder, "csv", PackOutcome::NoMatch,
         "このフォルダ内に指定の拡張子を持ったファイルが見つかりません"},
    };
    for (const Case& c : cases) {
        FakePackWindow w;
        w.state.intFolderSet = static_cast<std::int16_t>(c.folderSet);
        w.folder = c.folder;
        w.extension = c.extension;
        EXPECT_EQ(PackOperation::run(w), c.outcome) << c.folder << " / " << c.extension;
        EXPECT_EQ(w.messages, Names{c.message}) << c.folder << " / " << c.extension;
        EXPECT_EQ(w.events, (Events{"refreshed", "message"})) << "no cursor, no pump";
    }
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, [&] {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename());
        return names;
    }());
}

TEST_F(PackOperationTest, RefusesEveryCharacterNoFileNameMayHold)
{
    dir.write("a.txt", "a");
    for (const std::string extension : {"t\\t", "t/t", "t:t", "t*", "t?t", "t\"", "t<", "t>", "t|",
                                        "t\tt", "t\x01", "t\x1f", "t\x7f"}) {
        FakePackWindow w;
        w.state.intFolderSet = 1;
        w.folder = dir.folderText();
        w.extension = extension;
        EXPECT_EQ(PackOperation::run(w), PackOutcome::BadExtension) << extension;
        EXPECT_EQ(w.messages, Names{"拡張子に使えない文字が含まれています"}) << extension;
    }
    EXPECT_FALSE(dir.exists("alldata.txt"));

    // Letters beyond ASCII are fine.
    dir.write("a.テキスト", "a");
    window.extension = "テキスト";
    EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.テキスト"), "a\r\n");
}

TEST_F(PackOperationTest, ExtensionEditedBetweenFilesNamesTheLaterOutputs)
{
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("c.txt", "c");
    window.onPump = [](FakePackWindow& w, int pump) {
        if (pump == 2)
            w.extension = "log";
    };
    ASSERT_EQ(PackOperation::run(window), PackOutcome::Done);
    EXPECT_EQ(dir.read("alldata.txt"), "a\r\n");
    EXPECT_EQ(dir.read("alldata.log"), "b\r\nc\r\n");
}

// Each failure leaves every output byte for byte as it was before the pack: the
// same kind of thing under each name, the same bytes in a file, the same link target.
struct Before {
    std::string name;
    std::filesystem::file_type type;
    std::string content;
};

Before look(const TempFolder& dir, const std::string& name)
{
    namespace fs = std::filesystem;
    Before b{name, fs::symlink_status(dir.file(name)).type(), {}};
    if (b.type == fs::file_type::regular)
        b.content = dir.read(name);
    else if (b.type == fs::file_type::symlink)
        b.content = fs::read_symlink(dir.file(name)).string();
    return b;
}

std::vector<Before> snapshot(const TempFolder& dir, const Names& names)
{
    std::vector<Before> before;
    for (const std::string& name : names)
        before.push_back(look(dir, name));
    return before;
}

void expectUnchanged(const TempFolder& dir, const std::vector<Before>& before)
{
    for (const Before& b : before) {
        const Before now = look(dir, b.name);
        EXPECT_EQ(now.type, b.type) << b.name;
        EXPECT_EQ(now.content, b.content) << b.name;
    }
}

TEST_F(PackOperationTest, InputGoneOrNoLongerAFileAfterTheRefresh)
{
    struct Case {
        const char* what;
        void (*replace)(const std::string& path);
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, "No such file or directory"},
        {"a FIFO",
         [](const std::string& p) {
             std::filesystem::remove(p);
             ::mkfifo(p.c_str(), 0600);
         },
         "Not a regular file"},
        {"a folder",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         "Is a directory"},
    };
    for (const bool existing : {true, false}) {
        for (const Case& c : cases) {
            TempFolder d;
            d.write("a.txt", "a\r\n");
            d.write("b.txt", "b\r\n");
            d.write("c.txt", "c\r\n");
            if (existing)
                d.write("alldata.txt", "kept\r\n");
            const auto before = snapshot(d, {"alldata.txt"});
            FakePackWindow w;
            w.folder = d.folderText();
            w.state.intFolderSet = 1;
            const std::string doomed = existing ? d.file("b.txt") : d.file("c.txt");
            w.onPump = [&](FakePackWindow&, int pump) {
                if (pump == 1)
                    c.replace(doomed);
            };
            EXPECT_EQ(PackOperation::run(w), PackOutcome::ReadFailed) << c.what;
            const std::string name = existing ? "b.txt" : "c.txt";
            EXPECT_EQ(w.messages, Names{"ファイルを読み込めません: " + name + "\n" + c.reason +
                                        "\nalldata.txt は変更されていません"})
                << c.what;
            EXPECT_EQ(w.events[w.events.size() - 2], "busy off");
            EXPECT_TRUE(w.state.strPackBuffer.empty());
            expectUnchanged(d, before);
        }
    }
}

// Things in the output's place that are not a regular file to append to; the
// extension moves to the blocked name after the first file, so that an output
// already appended to must be put back too.
int fifoReader = -1; // the read end a case keeps open on a FIFO in the output's place

TEST_F(PackOperationTest, OutputThatIsNotARegularFileIsRefused)
{
    struct Case {
        const char* what;
        void (*make)(const TempFolder& d, const std::string& name);
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const TempFolder& d, const std::string& n) { std::filesystem::create_directory(d.file(n)); },
         "Is a directory"},
        {"a FIFO", [](const TempFolder& d, const std::string& n) { ::mkfifo(d.file(n).c_str(), 0600); },
         "No such device or address"},
        // With a reader the FIFO opens: it must be refused before a byte goes into it.
        {"a FIFO with a reader",
         [](const TempFolder& d, const std::string& n) {
             ::mkfifo(d.file(n).c_str(), 0600);
             fifoReader = ::open(d.file(n).c_str(), O_RDONLY | O_NONBLOCK);
         },
         "Not a regular file"},
        {"a link to a file",
         [](const TempFolder& d, const std::string& n) {
             d.write("target", "target\r\n");
             std::filesystem::create_symlink("target", d.file(n));
         },
         "Too many levels of symbolic links"},
        {"a dangling link",
         [](const TempFolder& d, const std::string& n) { std::filesystem::create_symlink("nowhere", d.file(n)); },
         "Too many levels of symbolic links"},
    };
    for (const bool midway : {false, true}) {
        for (const Case& c : cases) {
            TempFolder d;
            d.write("a.txt", "a");
            d.write("b.txt", "b");
            // From the start the blocked name is the output; midway the extension
            // moves to it after a.txt went into a regular alldata.txt.
            const std::string blocked = midway ? "alldata.log" : "alldata.txt";
            if (midway)
                d.write("alldata.txt", "kept\r\n");
            c.make(d, blocked);
            const auto before = snapshot(d, {"alldata.txt", "alldata.log", "target"});
            FakePackWindow w;
            w.folder = d.folderText();
            w.state.intFolderSet = 1;
            if (midway) {
                w.onPump = [](FakePackWindow& win, int pump) {
                    if (pump == 2)
                        win.extension = "log";
                };
            }
            const std::string ext = midway ? "log" : "txt";
            EXPECT_EQ(PackOperation::run(w), PackOutcome::WriteFailed) << c.what;
            EXPECT_EQ(w.messages, Names{"出力ファイルに書き込めません: " + d.file(blocked) + "\n" + c.reason +
                                        "\nalldata." + ext + " は変更されていません"})
                << c.what << (midway ? " midway" : "");
            EXPECT_EQ(w.events[w.events.size() - 2], "busy off");
            if (midway) {
                EXPECT_EQ(w.selected.size(), 2u) << c.what;
            }
            expectUnchanged(d, before);
            if (fifoReader >= 0) {
                char byte;
                // End of file: the writer has gone and left nothing in it.
                EXPECT_EQ(::read(fifoReader, &byte, 1), 0) << "something was written into the FIFO";
                ::close(fifoReader);
                fifoReader = -1;
            }
        }
    }
}

TEST_F(PackOperationTest, CancelMidwayPutsEveryOutputBack)
{
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("c.txt", "c");
    dir.write("alldata.txt", "kept\r\n");
    const auto before = snapshot(dir, {"alldata.txt", "alldata.log"});
    window.onPump = [](FakePackWindow& w, int pump) {
        if (pump == 2)
            w.extension = "log"; // b.txt goes to a new output
        if (pump == 4)
            w.stop = true;
    };
    EXPECT_EQ(PackOperation::run(window), PackOutcome::Cancelled);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.selected, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(window.events.back(), "busy off");
    EXPECT_TRUE(window.state.strPackBuffer.empty());
    expectUnchanged(dir, before);
}

TEST_F(PackOperationTest, ExtensionEditedMidwayToOneNoOutputMayHave)
{
    struct Case {
        std::string extension;
        PackOutcome outcome;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", PackOutcome::NoExtension, "拡張子を入力して下さい"},
        {"../x", PackOutcome::BadExtension, "拡張子に使えない文字が含まれています"},
        {"t\nt", PackOutcome::BadExtension, "拡張子に使えない文字が含まれています"},
    };
    for (const Case& c : cases) {
        TempFolder d;
        d.write("a.txt", "a");
        d.write("b.txt", "b");
        const auto before = snapshot(d, {"alldata.txt"});
        FakePackWindow w;
        w.folder = d.folderText();
        w.state.intFolderSet = 1;
        w.onPump = [&c](FakePackWindow& win, int pump) {
            if (pump == 2)
                win.extension = c.extension;
        };
        EXPECT_EQ(PackOperation::run(w), c.outcome);
        EXPECT_EQ(w.messages, Names{c.message});
        EXPECT_EQ(w.events[w.events.size() - 2], "busy off");
        expectUnchanged(d, before);
    }
}

// Runs body in a child process and returns the child's exit status (-1 when it
// did not exit) and what body wrote to the pipe it is given.
std::pair<int, std::string> inChild(const std::function<int(int fd)>& body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {-1, "pipe failed"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::_exit(body(fds[1]));
    }
    ::close(fds[1]);
    std::string said;
    char chunk[512];
    for (ssize_t got; (got = ::read(fds[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<std::size_t>(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// Runs the pack in a child process under a resource limit; returns the outcome
// and the message the child saw.
std::pair<int, std::string> packInChild(const TempFolder& dir, int resource, rlim_t limit)
{
    return inChild([&](int fd) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit bound{limit, limit};
        ::setrlimit(resource, &bound);
        FakePackWindow w;
        w.folder = dir.folderText();
        w.state.intFolderSet = 1;
        const PackOutcome outcome = PackOperation::run(w);
        const std::string message = w.messages.empty() ? "" : w.messages.front();
        ::write(fd, message.data(), message.size());
        return static_cast<int>(outcome);
    });
}

TEST_F(PackOperationTest, DiskFullPutsTheOutputBack)
{
    for (const bool existing : {true, false}) {
        TempFolder d;
        d.write("a.txt", std::string(100, 'a'));
        d.write("b.txt", std::string(100, 'b'));
        if (existing)
            d.write("alldata.txt", "kept\r\n");
        const auto before = snapshot(d, {"alldata.txt"});
        // Room for the first file's block, not for the second's.
        const auto [outcome, message] = packInChild(d, RLIMIT_FSIZE, 150);
        EXPECT_EQ(outcome, static_cast<int>(PackOutcome::WriteFailed));
        EXPECT_EQ(message, "出力ファイルに書き込めません: " + d.file("alldata.txt") +
                               "\nFile too large\nalldata.txt は変更されていません");
        expectUnchanged(d, before);
    }
}

TEST_F(PackOperationTest, MemoryRunningOutIsAReadFailure)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    dir.write("a.txt", "a");
    dir.write("big.txt", std::string(96 * 1024 * 1024, 'x'));
    dir.write("alldata.txt", "kept\r\n");
    const auto before = snapshot(dir, {"alldata.txt"});
    rlimit current{};
    ::getrlimit(RLIMIT_AS, &current);
    // Room to run, not to hold the large file.
    std::size_t mapped = 0;
    {
        std::ifstream statm("/proc/self/statm");
        statm >> mapped;
    }
    const rlim_t limit = static_cast<rlim_t>(mapped) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + 48u * 1024 * 1024;
    const auto [outcome, message] = packInChild(dir, RLIMIT_AS, limit);
    EXPECT_EQ(outcome, static_cast<int>(PackOutcome::ReadFailed));
    EXPECT_EQ(message, "ファイルを読み込めません: big.txt\nCannot allocate memory\nalldata.txt は変更されていません");
    expectUnchanged(dir, before);
#endif
}

// As inChild, but a child started as root first becomes an ordinary user, so
// that permission faults are real; it exits with 100 when it cannot.
std::pair<int, std::string> inUnprivilegedChild(const std::function<int(int fd)>& body)
{
    return inChild([&](int fd) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 100;
        return body(fd);
    });
}

TEST_F(PackOperationTest, ReadOnlyOutput)
{
    const auto [status, said] = inUnprivilegedChild([](int fd) {
        TempFolder d;
        d.write("a.txt", "a");
        d.write("alldata.txt", "kept");
        ::chmod(d.file("alldata.txt").c_str(), 0444);
        FakePackWindow w;
        w.folder = d.folderText();
        w.state.intFolderSet = 1;
        const PackOutcome outcome = PackOperation::run(w);
        std::string report = d.read("alldata.txt") + "|";
        for (const std::string& m : w.messages)
            report += m + "|";
        report += w.busy ? "busy" : "idle";
        ::write(fd, report.data(), report.size());
        return static_cast<int>(outcome);
    });
    ASSERT_NE(status, 100) << "could not become an ordinary user";
    EXPECT_EQ(status, static_cast<int>(PackOutcome::WriteFailed));
    const std::string folder = said.substr(said.find(": ") + 2, said.find("/alldata.txt\n") - said.find(": ") - 2);
    EXPECT_EQ(said, "kept|出力ファイルに書き込めません: " + folder +
                        "/alldata.txt\nPermission denied\nalldata.txt は変更されていません|idle");
}

// A failed pack whose output cannot be put back must say so, never "unchanged";
// that holds for a cancelled pack too, which otherwise tells nothing.
TEST_F(PackOperationTest, AnOutputThatCannotBePutBackIsToldSo)
{
    struct Case {
        const char* what;
        bool cancel;
        PackOutcome outcome;
        std::string firstLines; // before the line that tells the failed restore
    };
    const std::vector<Case> cases = {
        {"read failure", false, PackOutcome::ReadFailed, "ファイルを読み込めません: c.txt\nPermission denied"},
        {"cancel", true, PackOutcome::Cancelled, ""},
    };
    for (const Case& c : cases) {
        const auto [status, said] = inUnprivilegedChild([&c](int fd) {
            TempFolder d;
            d.write("a.txt", "a");
            d.write("b.txt", "b");
            d.write("c.txt", "c");
            FakePackWindow w;
            w.folder = d.folderText();
            w.state.intFolderSet = 1;
            w.onPump = [&](FakePackWindow& win, int pump) {
                if (pump != 2)
                    return;
                // alldata.txt now exists, made by this pack; the folder no longer lets it go.
                ::chmod(d.path().c_str(), 0555);
                if (c.cancel)
                    win.stop = true;
                else
                    ::chmod(d.file("c.txt").c_str(), 0);
            };
            const PackOutcome outcome = PackOperation::run(w);
            ::chmod(d.path().c_str(), 0755);
            std::string report = d.exists("alldata.txt") ? "kept|" : "gone|";
            for (const std::string& m : w.messages)
                report += m + "|";
            ::write(fd, report.data(), report.size());
            return static_cast<int>(outcome);
        });
        ASSERT_NE(status, 100) << "could not become an ordinary user";
        EXPECT_EQ(status, static_cast<int>(c.outcome)) << c.what;
        const std::string restoreLine = "出力ファイルを元に戻せません: ";
        EXPECT_TRUE(said.starts_with("kept|")) << c.what << ": " << said;
        EXPECT_NE(said.find(c.firstLines + (c.firstLines.empty() ? "" : "\n") + restoreLine), std::string::npos)
            << c.what << ": " << said;
        EXPECT_NE(said.find("/alldata.txt\nPermission denied|"), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.find("は変更されていません"), std::string::npos) << c.what << ": " << said;
    }
}

} // namespace
} // namespace kolvane
