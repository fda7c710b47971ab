// Packs killed outright (SIGKILL) at random moments, then what a user does
// next (a note appended, of a random length and often of whole pages, or one
// byte edited in place), then the next refresh: every note and edit is kept,
// and the output is exactly as the pack left it plus the user's change, or,
// untouched by the user, exactly old or old + the pack. Each loop runs
// kIterations times and every iteration must be exact.
#include "packing/PackJournalRecord.h"
#include "packing/PackOperation.h"
#include "packing/RefreshCommand.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kolvane {
namespace {

constexpr int kIterations = 300;
const std::string kMayBePart = "バイト目以降は中断されたパックの一部かもしれません";

std::string lines(std::mt19937_64& random, std::size_t size)
{
    static const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string text;
    while (text.size() < size) {
        text.append(random() % 80, static_cast<char>('a' + random() % 26));
        text.append(ends[random() % 3]);
    }
    return text;
}

// An old output that ends inside a page, so that the pack's pieces do not
// line up with the file's pages.
const std::size_t kOldSize = 5000;

class KillLoop {
public:
    // What the user does after a kill: a note, or an edit in place.
    enum class Change { Note, Edit };

    KillLoop(std::uint64_t seed, Change change) : random_(seed), change_(change)
    {
        for (int i = 0; i < 60; ++i)
            inputs_.write("s" + std::to_string(100 + i) + ".txt", lines(random_, random_() % 3000));
        inputs_.write("t1.txt", lines(random_, 1200 * 1024));
        inputs_.write("t2.txt", lines(random_, 2600 * 1024));
        old_ = lines(random_, kOldSize);
        // What a whole pack makes, with no output before it and with the old one.
        for (const bool existing : {false, true}) {
            reset(existing);
            const auto started = std::chrono::steady_clock::now();
            FakePackWindow window(inputs_.folderText());
            EXPECT_EQ(PackOperation::run(window), PackOutcome::Done);
            packTime_ = std::max(packTime_, std::chrono::steady_clock::now() - started);
            packed_[existing] = inputs_.read("alldata.txt");
        }
    }

    // One iteration; what was not exact goes to the test's log.
    void iterate(int i)
    {
        const bool existing = random_() % 2 == 0;
        reset(existing);
        killAtRandom();
        const bool there = inputs_.exists("alldata.txt");
        const std::string left = there ? inputs_.read("alldata.txt") : std::string();
        const bool journal = inputs_.exists("alldata-journal-txt")
            && std::filesystem::file_size(inputs_.root() / "alldata-journal-txt") > 0;
        const std::string old = existing ? old_ : std::string();
        std::string record;
        if (journal) {
            const auto decoded = PackJournalRecord::decode(inputs_.read("alldata-journal-txt"));
            record = !decoded ? "undecodable" : !decoded->chunk ? "no chunk"
                : std::to_string(decoded->chunk->start) + ".." + std::to_string(decoded->chunk->end);
        }

        // Untouched one time in four, so that plain recovery is proven too.
        const int action = random_() % 4 == 0 ? 0 : change_ == Change::Edit ? 1 : 2;
        std::string expected = left;
        if (action == 1 && left.size() > old.size()) {
            // One byte of the pack's part changed in place, as an editor saves.
            const std::size_t at = old.size() + random_() % (left.size() - old.size());
            expected[at] = expected[at] == 'X' ? 'Y' : 'X';
            std::fstream file(TempFolder::native(inputs_.file("alldata.txt")),
                              std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(at));
            file.put(expected[at]);
        } else if (action != 0) {
            // A note, of whole pages half of the time.
            const std::size_t size = random_() % 2 == 0 ? 4096 * (1 + random_() % 3) : 1 + random_() % 6000;
            const std::string note(size, static_cast<char>('A' + random_() % 26));
            std::ofstream(TempFolder::native(inputs_.file("alldata.txt")), std::ios::binary | std::ios::app) << note;
            expected += note;
        }

        FakePackWindow window(inputs_.folderText());
        window.extension = "none";
        RefreshCommand::re_select_Click(window);
        if (journal && left.size() > old.size() && left != packed_[existing])
            ++midPack_;
        if (left.size() > old.size() && left.size() % 4096 == 0)
            ++atPageEnd_;
        const bool now = inputs_.exists("alldata.txt");
        const std::string after = now ? inputs_.read("alldata.txt") : std::string();
        const std::string told = window.messages.empty() ? std::string() : window.messages.front();
        std::string wrong;
        if (inputs_.exists("alldata-journal-txt"))
            wrong = "a journal is left";
        if (action == 0) {
            // Untouched: put back, or complete.
            if (!(after == old && now == existing) && after != packed_[existing])
                wrong = "neither old nor old + pack";
        } else {
            if (after != expected || (!now && !expected.empty()))
                wrong = "the user's change was not kept";
            // Bytes of the pack there, beside the user's: told, with where they may begin.
            else if (journal && left.size() > old.size() && left != packed_[existing]
                     && told.find(kMayBePart) == std::string::npos)
                wrong = "left as it is without the message";
        }
        if (!wrong.empty()) {
            ++failures_;
            ADD_FAILURE() << "iteration " << i << ": " << wrong << " (existing " << existing << ", action " << action
                          << ", left " << left.size() << ", after " << after.size() << ", expected "
                          << expected.size() << ", packed " << packed_[existing].size() << ", chunk " << record << ", told: " << told
                          << ")";
        }
        ++done_;
    }

    int failures() const { return failures_; }
    // Kills that left part of the pack in the output, and of those at a page's end.
    int midPack() const { return midPack_; }
    int atPageEnd() const { return atPageEnd_; }
    int done() const { return done_; }

private:
    void reset(bool existing)
    {
        std::filesystem::remove(inputs_.root() / "alldata.txt");
        std::filesystem::remove(inputs_.root() / "alldata-journal-txt");
        if (existing)
            inputs_.write("alldata.txt", old_);
    }

    // A pack in a child process, killed after a random time within what a
    // whole pack takes.
    void killAtRandom()
    {
        const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(packTime_).count() * 6 / 5 + 1;
        const auto delay = static_cast<useconds_t>(random_() % static_cast<std::uint64_t>(limit));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FakePackWindow window(inputs_.folderText());
            PackOperation::run(window);
            ::_exit(0);
        }
        ::usleep(delay);
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    }

    std::mt19937_64 random_;
    Change change_;
    TempFolder inputs_;
    std::string old_;
    std::string packed_[2];
    std::chrono::steady_clock::duration packTime_{};
    int failures_ = 0;
    int done_ = 0;
    int midPack_ = 0;
    int atPageEnd_ = 0;
};

class PackKillLoops : public ::testing::TestWithParam<KillLoop::Change> {};

TEST_P(PackKillLoops, EveryIterationIsExact)
{
    // KOLVANE_KILL_SEED repeats a run that failed.
    const char* given = std::getenv("KOLVANE_KILL_SEED");
    const std::uint64_t seed = given != nullptr ? std::stoull(given) : std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    KillLoop loop(seed, GetParam());
    for (int i = 0; i < kIterations; ++i)
        loop.iterate(i);
    std::printf("kill loop, %s (seed %llu): %d of %d iterations exact; %d killed with part of the pack "
                "written, %d of them at a page's end\n",
                GetParam() == KillLoop::Change::Note ? "notes" : "edits", static_cast<unsigned long long>(seed),
                loop.done() - loop.failures(), loop.done(), loop.midPack(), loop.atPageEnd());
    EXPECT_EQ(loop.failures(), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, PackKillLoops, ::testing::Values(KillLoop::Change::Note, KillLoop::Change::Edit),
                         [](const ::testing::TestParamInfo<KillLoop::Change>& info) {
                             return std::string(info.param == KillLoop::Change::Note ? "Notes" : "Edits");
                         });

} // namespace
} // namespace kolvane
