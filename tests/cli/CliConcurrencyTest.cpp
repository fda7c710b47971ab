// kolvane-pack stopped part way by real signals, killed outright, and meeting
// other writers: a real process held at a known point by a gate on one of its
// input files (the pack has then appended a.txt and is opening or reading b.txt).
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kolvane::test {
namespace {

const std::string kJournal = "alldata-journal-txt";
const std::string kBlockA = "a\r\n";

// alldata.txt as a pack held at b.txt left it: a.txt, then the old output
// itself (listed between a.txt and b.txt) appended to what was there.
std::string partWay(const std::optional<std::string>& existing)
{
    return existing ? *existing + kBlockA + *existing + kBlockA : kBlockA;
}

void appendTo(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
    out.close();
    if (!out)
        throw std::runtime_error("cannot append to " + path.string());
}

// a.txt, b.txt and, when given, an alldata.txt that was there before.
void fill(const fs::path& folder, const std::optional<std::string>& existing)
{
    writeFile(folder / "a.txt", "a");
    writeFile(folder / "b.txt", "b\r\n");
    if (existing)
        writeFile(folder / "alldata.txt", *existing);
}

// A pack of folder held in its open of b.txt, after its append of a.txt.
class HeldPack {
public:
    HeldPack(const fs::path& folder, const RunOptions& options = {})
        : gate_(folder / "b.txt", FileGate::Hold::Open)
    {
        if (!gate_.available())
            return;
        pack_ = startPack({folder.string()}, options);
        int status = 0;
        held_ = gate_.waitHeld(pack_.pid, status);
        if (!held_)
            pack_.pid = -1;
    }
    ~HeldPack()
    {
        if (pack_.pid > 0) {
            kill(pack_.pid, SIGKILL);
            gate_.close();
            waitPack(pack_);
        }
    }

    bool available() const { return gate_.available(); }
    bool held() const { return held_; }
    pid_t pid() const { return pack_.pid; }
    RunResult finish()
    {
        gate_.close();
        return waitPack(pack_);
    }

private:
    FileGate gate_;
    RunningPack pack_;
    bool held_ = false;
};

#define SKIP_WITHOUT_GATE(pack)                                                            \
    if (!(pack).available()) {                                                             \
        GTEST_SKIP() << "watching files (fanotify) needs privileges this process lacks"; \
    }

TEST(CliStop, EveryStopSignalPutsTheOutputBackAndTellsWhichInTheStatus)
{
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
    for (const bool existing : {true, false}) {
        for (const int signal : signals) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (existing ? ", output there before" : ", new output"));
            TempFolder temp;
            fill(temp.root(), existing ? std::optional<std::string>("kept\r\n") : std::nullopt);
            const auto before = snapshot(temp.root());
            HeldPack pack(temp.root());
            SKIP_WITHOUT_GATE(pack);
            ASSERT_TRUE(pack.held());
            // Part way: a.txt is in, and the journal says how to undo it.
            EXPECT_EQ(readFile(temp.root() / "alldata.txt"),
                      partWay(existing ? std::optional<std::string>("kept\r\n") : std::nullopt));
            EXPECT_TRUE(fs::exists(temp.root() / kJournal));

            ASSERT_EQ(kill(pack.pid(), signal), 0);
            const RunResult run = pack.finish();

            EXPECT_EQ(run.exitStatus, 128 + signal);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(snapshot(temp.root()), before);
        }
    }
}

// A file that another program keeps growing while it is read is packed as large
// as it was when opened: it cannot hold the pack (or a stop) off.
TEST(CliStop, AFileThatKeepsGrowingIsPackedAsItWasWhenOpened)
{
    TempFolder temp;
    writeFile(temp.root() / "a.txt", "a");
    const std::string chunk(256 * 1024, 'g');
    writeFile(temp.root() / "b.txt", chunk);
    FileGate gate(temp.root() / "b.txt", FileGate::Hold::Read);
    if (!gate.available())
        GTEST_SKIP() << "watching files (fanotify) needs privileges this process lacks";
    RunningPack pack = startPack({temp.root().string()});

    int status = 0;
    int reads = 0;
    for (; reads < 200; ++reads) {
        if (!gate.waitHeld(pack.pid, status))
            break;
        // Always more to read than the pack has read so far.
        appendTo(temp.root() / "b.txt", chunk);
        gate.release();
    }
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        kill(pack.pid, SIGKILL);
        gate.close();
        waitPack(pack);
        FAIL() << "the pack read on past the size the file had";
    }
    gate.close();
    EXPECT_LE(reads, 2) << "reads of b.txt";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(temp.root() / "alldata.txt"), "a\r\n" + chunk + "\r\n");
    EXPECT_FALSE(fs::exists(temp.root() / kJournal));
}

TEST(CliCrash, AKilledPackIsPutBackByTheNextListOrPackWhichSaysSo)
{
    for (const bool existing : {true, false}) {
        for (const bool nextIsList : {true, false}) {
            SCOPED_TRACE(std::string(existing ? "output there before" : "new output") +
                         (nextIsList ? ", then --list" : ", then a pack"));
            TempFolder temp;
            fill(temp.root(), existing ? std::optional<std::string>("kept\r\n") : std::nullopt);
            {
                HeldPack pack(temp.root());
                SKIP_WITHOUT_GATE(pack);
                ASSERT_TRUE(pack.held());
                ASSERT_EQ(kill(pack.pid(), SIGKILL), 0);
                pack.finish();
            }
            // What the killed pack left: a.txt appended, and its journal.
            ASSERT_EQ(readFile(temp.root() / "alldata.txt"),
                      partWay(existing ? std::optional<std::string>("kept\r\n") : std::nullopt));
            ASSERT_TRUE(fs::exists(temp.root() / kJournal));

            const std::string output = (temp.root() / "alldata.txt").string();
            const RunResult next = nextIsList ? runPack({"--list", temp.root().string()})
                                              : runPack({temp.root().string()});
            EXPECT_EQ(next.exitStatus, 0);
            EXPECT_EQ(next.err, "kolvane-pack: 前回中断されたパックを元に戻しました: " + output + "\n");
            EXPECT_FALSE(fs::exists(temp.root() / kJournal));
            const std::string old = existing ? "kept\r\n" : "";
            if (nextIsList) {
                EXPECT_EQ(next.out, std::string("a.txt\n") + (existing ? "alldata.txt\n" : "") + "b.txt\n");
                if (existing) {
                    EXPECT_EQ(readFile(output), old);
                } else {
                    EXPECT_FALSE(fs::exists(output));
                }
            } else {
                EXPECT_EQ(next.out, "パック完了\n");
                EXPECT_EQ(readFile(output), old + kBlockA + (existing ? old + kBlockA : "") + "b\r\n");
            }
        }
    }
}

TEST(CliLock, ASecondPackOfTheSameOutputIsRefusedAndWritesNothing)
{
    TempFolder temp;
    fill(temp.root(), "kept\r\n");
    writeFile(temp.root() / "c.csv", "c");
    HeldPack first(temp.root());
    SKIP_WITHOUT_GATE(first);
    ASSERT_TRUE(first.held());
    const std::string held = partWay("kept\r\n");

    const RunResult second = runPack({temp.root().string()});
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "kolvane-pack: このフォルダでは別のパックが実行中です\n");
    EXPECT_EQ(readFile(temp.root() / "alldata.txt"), held);
    // Another output of the same folder is not held up.
    EXPECT_EQ(runPack({temp.root().string(), "csv"}).exitStatus, 0);
    EXPECT_EQ(readFile(temp.root() / "alldata.csv"), "c\r\n");

    const RunResult run = first.finish();
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(readFile(temp.root() / "alldata.txt"), held + "b\r\n");
    EXPECT_FALSE(fs::exists(temp.root() / kJournal));
    EXPECT_FALSE(fs::exists(temp.root() / "alldata-journal-csv"));
}

// Another program appends to the output while the pack is under way: whether
// the pack then goes on or is stopped, what that program wrote is never undone,
// and the pack says the output could not be put back.
TEST(CliLock, WhatAnotherProgramAppendedMeanwhileIsNeverUndone)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "then stopped" : "then going on");
        TempFolder temp;
        fill(temp.root(), "kept\r\n");
        HeldPack pack(temp.root());
        SKIP_WITHOUT_GATE(pack);
        ASSERT_TRUE(pack.held());
        appendTo(temp.root() / "alldata.txt", "other\r\n");
        if (stopped) {
            ASSERT_EQ(kill(pack.pid(), SIGTERM), 0);
        }

        const RunResult run = pack.finish();

        const std::string output = (temp.root() / "alldata.txt").string();
        EXPECT_EQ(run.exitStatus, 4);
        EXPECT_EQ(readFile(output), partWay("kept\r\n") + "other\r\n");
        const std::string notPutBack =
            "kolvane-pack: 出力ファイルを元に戻せません: " + output + ": パック中に別のプログラムが変更しました\n";
        if (stopped) {
            EXPECT_EQ(run.err, notPutBack);
        } else {
            EXPECT_EQ(run.err, "kolvane-pack: 出力ファイルに書き込めません: " + output +
                                   ": パック中に別のプログラムが変更しました\n" + notPutBack);
        }
        EXPECT_FALSE(fs::exists(temp.root() / kJournal));
    }
}

} // namespace
} // namespace kolvane::test
