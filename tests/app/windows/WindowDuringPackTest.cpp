// The window while a pack runs: it answers while one large file is read, and
// the end of the session waits for the pack unless it really ends.
#include "app/windows/Resources.h"
#include "tests/app/windows/WindowHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kolvane::test {
namespace {

// 16 MiB in lines of 64 bytes: many reads of one file.
std::string largeText()
{
    std::string line(62, 'x');
    line += "\r\n";
    std::string text;
    text.reserve(16u << 20);
    while (text.size() < (16u << 20))
        text += line;
    return text;
}

bool exists(const std::string& path)
{
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

class WindowDuringPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.write("big.txt", largeText());
        harness.fake().answers = {FakeShell::confirmItem(folder.path(), "folder")};
        harness.click(IDC_FOLSET);
        ASSERT_EQ(SendMessageW(harness.item(IDC_FILEVIEW), LB_GETCOUNT, 0, 0), 1);
        // Wine has no shutdown block reasons: they are recorded here.
        harness.window().setShutdownBlock([this](HWND window, const wchar_t* reason) {
            EXPECT_EQ(window, harness.handle());
            blockReasons.push_back(reason ? reason : L"(none)");
        });
    }

    // Runs work in the pack's first pause, then packs; true if the work ran
    // while big.txt was still being read.
    bool packWith(const std::function<void(HWND window)>& work)
    {
        const HWND window = harness.handle();
        bool midRead = false;
        Later later;
        later.post([&] {
            // The pack streams big.txt into the output: short of its size, the
            // file is still being read.
            WIN32_FILE_ATTRIBUTE_DATA output {};
            const bool there = GetFileAttributesExW(wide(folder.file("alldata.txt")).c_str(), GetFileExInfoStandard, &output);
            const std::uint64_t written = there ? (std::uint64_t{output.nFileSizeHigh} << 32) | output.nFileSizeLow : 0;
            midRead = written < (16u << 20);
            work(window);
        });
        SendMessageW(harness.item(IDC_SETUPGO), BM_CLICK, 0, 0);
        harness.pump();
        return midRead;
    }

    TempFolder folder;
    Harness harness;
    std::vector<std::wstring> blockReasons;
};

// Waiting messages run between the reads of one file, not only after it.
TEST_F(WindowDuringPack, OneLargeFileLetsMessagesThroughWhileItIsRead)
{
    EXPECT_TRUE(packWith([](HWND) {}));
    EXPECT_EQ(harness.messages, std::vector<std::string>{"パック完了"});
    EXPECT_EQ(folder.read("alldata.txt").size(), 16u << 20);
}

// A close then stops the read in hand; nothing of the pack is left.
TEST_F(WindowDuringPack, ACloseWhileOneLargeFileIsReadStopsItAndPutsTheOutputBack)
{
    EXPECT_TRUE(packWith([](HWND window) { SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }));
    EXPECT_FALSE(exists(folder.file("alldata.txt")));
    EXPECT_TRUE(harness.messages.empty());
    EXPECT_EQ(harness.closed, 1);
}

// Asked to end, the session is told to wait, with the reason; a shutdown the
// user cancels leaves the pack running to its end and the window open.
TEST_F(WindowDuringPack, TheSessionWaitsAndACancelledEndLeavesThePackRunning)
{
    LRESULT answer = TRUE;
    std::vector<std::wstring> reasonsMeanwhile;
    EXPECT_TRUE(packWith([&](HWND window) {
        answer = SendMessageW(window, WM_QUERYENDSESSION, 0, 0);
        reasonsMeanwhile = blockReasons;
        SendMessageW(window, WM_ENDSESSION, FALSE, 0);
    }));
    EXPECT_EQ(answer, FALSE);
    EXPECT_EQ(reasonsMeanwhile, std::vector<std::wstring>{L"パック中です"});
    EXPECT_EQ(harness.messages, std::vector<std::string>{"パック完了"});
    EXPECT_EQ(folder.read("alldata.txt").size(), 16u << 20);
    EXPECT_TRUE(IsWindow(harness.handle()));
    EXPECT_EQ(harness.closed, 0);
    // The reason goes with the pack, and an idle window lets the session end.
    EXPECT_EQ(blockReasons, (std::vector<std::wstring>{L"パック中です", L"(none)"}));
    EXPECT_EQ(SendMessageW(harness.handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
}

// Another program asks the window for an answer every few milliseconds while it
// packs a file of 1 GiB: every answer comes within 200 ms, while the file is read
// and written and while the output is made durable.
TEST(WindowDuringLargePack, AnswersEveryMessageWithin200MsThroughoutThePack)
{
    constexpr std::uint64_t kSize = 1ull << 30;
    // In memory (Wine's Z: is the Linux root), so that what is measured is the
    // window's pace, not a shared disk's: a flush that the disk holds up holds
    // any program up.
    ULARGE_INTEGER room{};
    if (!GetDiskFreeSpaceExW(L"Z:\\dev\\shm\\", &room, nullptr, nullptr) || room.QuadPart < 2 * kSize)
        GTEST_SKIP() << "needs 2 GiB free in Z:\\dev\\shm (a Linux tmpfs under Wine)";
    TempFolder folder(TempFolder::native("Z:\\dev\\shm"));
    {
        // Sparse where the file system allows: NUL bytes that take no room.
        HANDLE big = CreateFileW(wide(folder.file("big.txt")).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(big, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(kSize);
        ASSERT_TRUE(SetFilePointerEx(big, end, nullptr, FILE_BEGIN) && SetEndOfFile(big));
        CloseHandle(big);
    }
    Harness harness;
    harness.fake().answers = {FakeShell::confirmItem(folder.path(), "folder")};
    harness.click(IDC_FOLSET);
    const HWND window = harness.handle();

    struct Samples {
        std::atomic<bool> done{false};
        std::atomic<int> count{0};
        std::atomic<long long> slowestMs{0};
        std::atomic<int> unanswered{0};
        std::atomic<bool> finished{false};
    } samples;
    std::thread asker([&] {
        while (!samples.done) {
            const ULONGLONG start = GetTickCount64();
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result))
                ++samples.unanswered;
            const auto took = static_cast<long long>(GetTickCount64() - start);
            if (took > samples.slowestMs)
                samples.slowestMs = took;
            ++samples.count;
            Sleep(5);
        }
        samples.finished = true;
    });
    harness.click(IDC_SETUPGO);
    samples.done = true;
    // A question asked as the pack ended is answered here.
    while (!samples.finished) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(1);
    }
    asker.join();

    EXPECT_EQ(harness.messages, std::vector<std::string>{"パック完了"});
    WIN32_FILE_ATTRIBUTE_DATA output{};
    ASSERT_TRUE(GetFileAttributesExW(wide(folder.file("alldata.txt")).c_str(), GetFileExInfoStandard, &output));
    EXPECT_EQ((std::uint64_t{output.nFileSizeHigh} << 32) | output.nFileSizeLow, kSize + 2);
    EXPECT_EQ(samples.unanswered, 0);
    EXPECT_LE(samples.slowestMs, 200) << "over " << samples.count << " messages";
    EXPECT_GE(samples.count, 3) << "the pack took too short a time to show anything";
}

// The session is held back only while the pack writes: its outcome's box holds
// back nothing, and neither does a refused pack's.
TEST_F(WindowDuringPack, TheHoldOnTheSessionEndsBeforeTheOutcomeIsShown)
{
    std::vector<std::size_t> messagesAtChange;
    harness.window().setShutdownBlock([&](HWND, const wchar_t* reason) {
        blockReasons.push_back(reason ? reason : L"(none)");
        messagesAtChange.push_back(harness.messages.size());
    });
    SendMessageW(harness.item(IDC_SETUPGO), BM_CLICK, 0, 0);
    harness.pump();
    EXPECT_EQ(harness.messages, std::vector<std::string>{"パック完了"});
    EXPECT_EQ(blockReasons, (std::vector<std::wstring>{L"パック中です", L"(none)"}));
    EXPECT_EQ(messagesAtChange, (std::vector<std::size_t>{0, 0}));
    // Refused: nothing written, nothing held back.
    SetWindowTextW(harness.item(IDC_VIEWPATTERN), L"");
    SendMessageW(harness.item(IDC_SETUPGO), BM_CLICK, 0, 0);
    harness.pump();
    EXPECT_EQ(harness.messages.size(), 2u);
    EXPECT_EQ(blockReasons.size(), 2u);
}

// A critical end of the session cannot be held back: the pack stops at once and
// puts its output back, and the window closes.
TEST_F(WindowDuringPack, ACriticalEndStopsThePackAndPutsTheOutputBack)
{
    LRESULT answer = FALSE;
    EXPECT_TRUE(packWith([&](HWND window) { answer = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL); }));
    EXPECT_EQ(answer, TRUE);
    EXPECT_FALSE(exists(folder.file("alldata.txt")));
    EXPECT_TRUE(harness.messages.empty());
    EXPECT_EQ(harness.closed, 1);
}

} // namespace
} // namespace kolvane::test
