// The pack on POSIX files: what is not a regular file, the new output's mode,
// and faults that need a child process (resource limits, an ordinary user).
#include "packing/PackWording.h"
#include "packing/PackOperation.h"
#include "tests/packing/OutputsBefore.h"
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

using Names = std::vector<std::string>;

// A folder of real files, chosen in the window.
class PackOperationPosix : public ::testing::Test {
protected:
    TempFolder dir;
    FakePackWindow window{dir.folderText()};
};

TEST_F(PackOperationPosix, NewOutputTakesTheUsualModeForNewFiles)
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

TEST_F(PackOperationPosix, InputGoneOrNoLongerAFileAfterTheRefresh)
{
    struct Case {
        const char* what;
        void (*replace)(const std::string& path);
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, "ファイルまたはフォルダが見つかりません"},
        {"a FIFO",
         [](const std::string& p) {
             std::filesystem::remove(p);
             ::mkfifo(p.c_str(), 0600);
         },
         "通常のファイルではありません"},
        {"a folder",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         "フォルダです"},
        // Even a link of the same owner: a name that was a plain file at the refresh is read as one.
        {"a link",
         [](const std::string& p) {
             std::filesystem::rename(p, p + ".moved");
             std::filesystem::create_symlink(p + ".moved", p);
         },
         "リンクをたどれません"},
    };
    for (const bool existing : {true, false}) {
        for (const Case& c : cases) {
            TempFolder d;
            d.write("a.txt", "a\r\n");
            d.write("b.txt", "b\r\n");
            d.write("c.txt", "c\r\n");
            if (existing)
                d.write("alldata.txt", "kept\r\n");
            const OutputsBefore before(d, {"alldata.txt"});
            FakePackWindow w(d.folderText());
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
            before.expectUnchanged();
        }
    }
}

// Things in the output's place that are not a regular file to append to; the
// extension moves to the blocked name after the first file, so that an output
// already appended to must be put back too.
int fifoReader = -1; // the read end a case keeps open on a FIFO in the output's place

TEST_F(PackOperationPosix, OutputThatIsNotARegularFileIsRefused)
{
    struct Case {
        const char* what;
        void (*make)(const TempFolder& d, const std::string& name);
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const TempFolder& d, const std::string& n) { std::filesystem::create_directory(d.file(n)); },
         "フォルダです"},
        {"a FIFO", [](const TempFolder& d, const std::string& n) { ::mkfifo(d.file(n).c_str(), 0600); },
         "No such device or address"},
        // With a reader the FIFO opens: it must be refused before a byte goes into it.
        {"a FIFO with a reader",
         [](const TempFolder& d, const std::string& n) {
             ::mkfifo(d.file(n).c_str(), 0600);
             fifoReader = ::open(d.file(n).c_str(), O_RDONLY | O_NONBLOCK);
         },
         "通常のファイルではありません"},
        {"a link to a file",
         [](const TempFolder& d, const std::string& n) {
             d.write("target", "target\r\n");
             std::filesystem::create_symlink("target", d.file(n));
         },
         "シンボリックリンクです"},
        {"a dangling link",
         [](const TempFolder& d, const std::string& n) { std::filesystem::create_symlink("nowhere", d.file(n)); },
         "シンボリックリンクです"},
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
            const OutputsBefore before(d, {"alldata.txt", "alldata.log", "target"});
            FakePackWindow w(d.folderText());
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
            before.expectUnchanged();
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
        FakePackWindow w(dir.folderText());
        const PackOutcome outcome = PackOperation::run(w);
        const std::string message = w.messages.empty() ? "" : w.messages.front();
        // A report cut short fails the case: no outcome has this status.
        if (::write(fd, message.data(), message.size()) != static_cast<ssize_t>(message.size()))
            return 125;
        return static_cast<int>(outcome);
    });
}

// Another program may get at the output between two of the pack's appends here:
// an output put in place of ours is another file, neither appended to nor
// removed; bytes another program appended are never undone, whether the pack
// then goes on or is stopped; and the pack says the output could not be put back.
TEST_F(PackOperationPosix, WhatAnotherProgramDidToTheOutputMeanwhileIsLeftAlone)
{
    struct Case {
        const char* name;
        bool replaced; // moved away and another file made at its name; else appended to
        bool stopped;  // the pack is cancelled at the pump after it; else it goes on
    };
    const std::vector<Case> cases = {
        {"replaced, then going on", true, false},
        {"appended to, then going on", false, false},
        {"appended to, then stopped", false, true},
    };
    for (const Case& c : cases) {
        TempFolder d;
        d.write("a.txt", "a\r\n");
        d.write("b.txt", "b\r\n");
        if (!c.replaced)
            d.write("alldata.txt", "kept\r\n");
        FakePackWindow w(d.folderText());
        // The second file is read, a.txt's block in, at the second pump.
        w.onPump = [&](FakePackWindow& window, int pump) {
            if (pump != 2)
                return;
            if (c.replaced) {
                std::filesystem::rename(d.file("alldata.txt"), d.file("moved"));
                d.write("alldata.txt", "theirs\r\n");
            } else {
                std::ofstream(d.file("alldata.txt"), std::ios::binary | std::ios::app) << "other\r\n";
            }
            window.stop = c.stopped;
        };
        EXPECT_EQ(PackOperation::run(w), PackOutcome::NotRestored) << c.name;
        const std::string path = d.file("alldata.txt");
        const FileResult changed = FileResult::failure(FileError::ChangedByOther);
        const PackWording& wording = PackWording::window();
        const std::string notPutBack = wording.restoreFailed(path, changed);
        const FileResult why = c.replaced ? FileResult::failure(FileError::Replaced) : changed;
        EXPECT_EQ(w.messages, std::vector<std::string>{c.stopped ? notPutBack
                                                                  : wording.failedAndNotRestored(
                                                                        wording.outputUnwritable(path, why, "txt"),
                                                                        notPutBack)})
            << c.name;
        if (c.replaced) {
            EXPECT_EQ(d.read("alldata.txt"), "theirs\r\n") << c.name;
            EXPECT_EQ(d.read("moved"), "a\r\n") << c.name << ": ours, taken away by the other program, is not ours to put back";
        } else {
            EXPECT_EQ(d.read("alldata.txt"), "kept\r\na\r\nother\r\n") << c.name;
        }
        EXPECT_FALSE(d.exists("alldata-journal-txt")) << c.name << ": a changed output never gets better: no journal is kept";
    }
}

TEST_F(PackOperationPosix, DiskFullPutsTheOutputBack)
{
    for (const bool existing : {true, false}) {
        TempFolder d;
        d.write("a.txt", std::string(100, 'a'));
        d.write("b.txt", std::string(100, 'b'));
        if (existing)
            d.write("alldata.txt", "kept\r\n");
        const OutputsBefore before(d, {"alldata.txt"});
        // Room for the first file's block, not for the second's.
        const auto [outcome, message] = packInChild(d, RLIMIT_FSIZE, 150);
        EXPECT_EQ(outcome, static_cast<int>(PackOutcome::WriteFailed));
        EXPECT_EQ(message, "出力ファイルに書き込めません: " + d.file("alldata.txt") +
                               "\nファイルが大きすぎます\nalldata.txt は変更されていません");
        before.expectUnchanged();
    }
}

// Memory is bounded by the chunk, not by the file: a file larger than the memory
// left packs; a pack with no room for its one read buffer is a read failure of
// the first file, with nothing written.
TEST_F(PackOperationPosix, MemoryRunningOutIsAReadFailure)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    // What the process has mapped now, which its child starts with.
    const auto running = [] {
        std::size_t mapped = 0;
        std::ifstream("/proc/self/statm") >> mapped;
        return static_cast<rlim_t>(mapped) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    };
    std::string loneCrs(4 * 1024 * 1024, 'a');
    for (std::size_t i = 1; i < loneCrs.size(); i += 2)
        loneCrs[i] = '\r';
    struct Case {
        const char* name;
        std::string big;
        rlim_t room; // beyond what the process has mapped
        PackOutcome outcome;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no room for the read buffer", loneCrs, 256u * 1024, PackOutcome::ReadFailed,
         "ファイルを読み込めません: a.txt\nメモリが足りません\nalldata.txt は変更されていません"},
        {"larger than the memory left", std::string(96 * 1024 * 1024, 'x'), 48u * 1024 * 1024, PackOutcome::Done,
         "パック完了"},
    };
    for (const Case& c : cases) {
        TempFolder d;
        d.write("a.txt", "a");
        d.write("big.txt", c.big);
        d.write("alldata.txt", "kept\r\n");
        const OutputsBefore before(d, {"alldata.txt"});
        const auto [outcome, message] = packInChild(d, RLIMIT_AS, running() + c.room);
        EXPECT_EQ(outcome, static_cast<int>(c.outcome)) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        if (c.outcome == PackOutcome::Done) {
            const std::string packed = d.read("alldata.txt");
            // The output itself comes between a.txt and big.txt, as a.txt left it.
            EXPECT_EQ(packed.size(), 6 + 3 + 9 + c.big.size() + 2) << c.name;
            EXPECT_TRUE(packed.starts_with("kept\r\na\r\nkept\r\na\r\nxxx")) << c.name;
        } else {
            before.expectUnchanged();
        }
    }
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

TEST_F(PackOperationPosix, ReadOnlyOutput)
{
    const auto [status, said] = inUnprivilegedChild([](int fd) {
        TempFolder d;
        d.write("a.txt", "a");
        d.write("alldata.txt", "kept");
        ::chmod(d.file("alldata.txt").c_str(), 0444);
        FakePackWindow w(d.folderText());
        const PackOutcome outcome = PackOperation::run(w);
        std::string report = d.read("alldata.txt") + "|";
        for (const std::string& m : w.messages)
            report += m + "|";
        report += w.busy ? "busy" : "idle";
        // A report cut short fails the case: no outcome has this status.
        if (::write(fd, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
            return 125;
        return static_cast<int>(outcome);
    });
    ASSERT_NE(status, 100) << "could not become an ordinary user";
    EXPECT_EQ(status, static_cast<int>(PackOutcome::WriteFailed));
    const std::string folder = said.substr(said.find(": ") + 2, said.find("/alldata.txt\n") - said.find(": ") - 2);
    EXPECT_EQ(said, "kept|出力ファイルに書き込めません: " + folder +
                        "/alldata.txt\nアクセスが拒否されました\nalldata.txt は変更されていません|idle");
}

// A failed pack whose output cannot be put back must say so, never "unchanged";
// that holds for a cancelled pack too, which otherwise tells nothing.
TEST_F(PackOperationPosix, AnOutputThatCannotBePutBackIsToldSo)
{
    struct Case {
        const char* what;
        bool cancel;
        PackOutcome outcome;
        std::string firstLines; // before the line that tells the failed restore
    };
    const std::vector<Case> cases = {
        {"read failure", false, PackOutcome::NotRestored, "ファイルを読み込めません: c.txt\nアクセスが拒否されました"},
        {"cancel", true, PackOutcome::NotRestored, ""},
    };
    for (const Case& c : cases) {
        const auto [status, said] = inUnprivilegedChild([&c](int fd) {
            TempFolder d;
            d.write("a.txt", "a");
            d.write("b.txt", "b");
            d.write("c.txt", "c");
            FakePackWindow w(d.folderText());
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
            // A report cut short fails the case: no outcome has this status.
            if (::write(fd, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
                return 125;
            return static_cast<int>(outcome);
        });
        ASSERT_NE(status, 100) << "could not become an ordinary user";
        EXPECT_EQ(status, static_cast<int>(c.outcome)) << c.what;
        const std::string restoreLine = "出力ファイルを元に戻せません: ";
        EXPECT_TRUE(said.starts_with("kept|")) << c.what << ": " << said;
        EXPECT_NE(said.find(c.firstLines + (c.firstLines.empty() ? "" : "\n") + restoreLine), std::string::npos)
            << c.what << ": " << said;
        EXPECT_NE(said.find("/alldata.txt\nアクセスが拒否されました|"), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.find("は変更されていません"), std::string::npos) << c.what << ": " << said;
    }
}

} // namespace
} // namespace kolvane
