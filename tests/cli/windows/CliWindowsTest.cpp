// kolvane-pack.exe run as a program on real folders under Windows: the same exit
// statuses, messages and bytes as on POSIX, with wide arguments (names the ANSI
// code page cannot hold) and output redirected to files, where it is UTF-8; a
// pack refused while another holds the output's lock, and the output of a pack
// killed part way put back by the next one.
#include "cli/windows/QuotedOperands.h"
#include "packing/PackOperation.h"
#include "platform/files/JournalFile.h"
#include "tests/support/FakePackWindow.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kolvane {
namespace {

// Names the folder this program packs when it is started as the pack to be
// killed (see startHangingPack), and the event it sets once it is part way.
constexpr const wchar_t* kHangFolderVariable = L"KOLVANE_TEST_PACK_AND_HANG";
constexpr const wchar_t* kHangEventVariable = L"KOLVANE_TEST_PART_WAY";

std::wstring environmentValue(const wchar_t* name)
{
    std::wstring value(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

// Started so, this program is a pack (the real core on real files) that stops
// for good at its second event pump, after its first append and with its
// journal written and locked, so that the test can kill it there. Runs before
// the tests' own main and never returns.
[[maybe_unused]] const bool kRunAsHangingPack = [] {
    const std::wstring folder = environmentValue(kHangFolderVariable);
    if (folder.empty())
        return false;
    HANDLE partWay = OpenEventW(EVENT_MODIFY_STATE, FALSE, environmentValue(kHangEventVariable).c_str());
    FakePackWindow window(TempFolder::utf8(folder) + "\\");
    window.onPump = [partWay](FakePackWindow&, int pump) {
        if (pump == 2) {
            SetEvent(partWay);
            Sleep(INFINITE);
        }
    };
    PackOperation::run(window);
    ExitProcess(99); // not part way: the test sees the process end unsignalled
}();

struct RunResult {
    DWORD exitStatus = 0;
    std::string out; // the streams as text (UTF-8), read in the code page they were written in
    std::string err;
    std::string rawOut; // the bytes themselves
    std::string rawErr;
};

// The code page kolvane-pack writes redirected output in, as it finds it.
UINT redirectedCodePage()
{
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetACP();
}

std::string fromCodePage(const std::string& bytes, UINT codePage)
{
    if (bytes.empty() || codePage == CP_UTF8)
        return bytes;
    const int length = static_cast<int>(bytes.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), static_cast<int>(wide.size()));
    return TempFolder::utf8(std::filesystem::path(wide));
}

std::wstring wide(const std::string& text)
{
    return TempFolder::native(text).wstring();
}

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
std::wstring commandLineArgument(const std::wstring& argument)
{
    std::wstring line = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    return line + L"\"";
}

HANDLE inheritable(const std::wstring& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::wstring packProgram()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program = self;
    program.resize(program.find_last_of(L"\\/") + 1);
    return program + L"kolvane-pack.exe";
}

// Runs kolvane-pack.exe with the command line after its name exactly as given,
// as a shell that quotes in its own way hands it on.
RunResult runRawLine(const std::wstring& tail, const std::string& workingFolder = {}, bool outputPipeClosed = false)
{
    const std::wstring program = packProgram();
    std::wstring line = commandLineArgument(program) + L" " + tail;

    TempFolder streams;
    const std::wstring outPath = wide(streams.file("out")), errPath = wide(streams.file("err"));
    HANDLE in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    if (outputPipeClosed) {
        HANDLE reader = nullptr;
        SECURITY_ATTRIBUTES inherit {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        CloseHandle(out);
        if (!CreatePipe(&reader, &out, &inherit, 0))
            ADD_FAILURE() << "cannot make a pipe: " << GetLastError();
        CloseHandle(reader);
    }
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process {};
    const std::wstring folder = wide(workingFolder);
    const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        workingFolder.empty() ? nullptr : folder.c_str(), &startup, &process);
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    RunResult result;
    if (!started) {
        ADD_FAILURE() << "cannot start kolvane-pack.exe: " << GetLastError();
        return result;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &result.exitStatus);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.rawOut = outputPipeClosed ? std::string() : streams.read("out");
    result.rawErr = streams.read("err");
    const bool utf8 = tail.find(L"--utf8") != std::wstring::npos;
    // Read as text: its lines end in CR LF, and every one does.
    const auto lines = [](std::string text) {
        std::string read;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a line ends in LF alone: " << text;
            }
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            read.push_back(text[i]);
        }
        return read;
    };
    result.out = lines(fromCodePage(result.rawOut, utf8 ? CP_UTF8 : redirectedCodePage()));
    result.err = lines(fromCodePage(result.rawErr, utf8 ? CP_UTF8 : redirectedCodePage()));
    return result;
}

// Runs the built kolvane-pack.exe (next to this test program) with arguments, in
// workingFolder when given, its output streams redirected to files; with
// outputPipeClosed, standard output is a pipe whose reader has gone.
RunResult runPack(const std::vector<std::string>& arguments, const std::string& workingFolder = {},
                  bool outputPipeClosed = false)
{
    std::wstring tail;
    for (const std::string& argument : arguments)
        tail += L" " + commandLineArgument(wide(argument));
    return runRawLine(tail, workingFolder, outputPipeClosed);
}

// This test program started as a pack of folder, killed with TerminateProcess
// once it is part way (see kRunAsHangingPack). False when it ended first.
bool killHangingPackPartWay(const std::string& folder)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring eventName = L"kolvane-test-part-way-" + std::to_wstring(GetCurrentProcessId());
    HANDLE partWay = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    SetEnvironmentVariableW(kHangFolderVariable, wide(folder).c_str());
    SetEnvironmentVariableW(kHangEventVariable, eventName.c_str());
    std::wstring line = commandLineArgument(self) + L" --gtest_list_tests";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    const BOOL started =
        CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(kHangFolderVariable, nullptr);
    SetEnvironmentVariableW(kHangEventVariable, nullptr);
    bool killed = false;
    if (started) {
        const HANDLE waitFor[] = {partWay, process.hProcess};
        if (WaitForMultipleObjects(2, waitFor, FALSE, INFINITE) == WAIT_OBJECT_0) {
            killed = TerminateProcess(process.hProcess, 9) != 0;
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(partWay);
    return killed;
}

const std::string kDone = "パック完了\n";
const std::string kNoMatch = "kolvane-pack: このフォルダ内に指定の拡張子を持ったファイルが見つかりません: .\\*.csv2\n";
const std::string kBadExtension = "kolvane-pack: 拡張子に使えない文字が含まれています\n";
const std::string kNoFolder = "kolvane-pack: 正式なフォルダを選んで下さい\n";
const std::string kNotesPacked = "1\r\n2\r\n" "3\r\n" "x\r\ny\n\r\n";

// a.txt, B.TXT and c.txt match "txt"; e.txtx (whose 8.3 alias matches *.txt) and
// the others must be left alone.
void fillNotes(const TempFolder& temp, const std::string& inside)
{
    temp.makeFolder(inside);
    temp.write(inside + "\\c.txt", "x\ry\n");
    temp.write(inside + "\\a.txt", "1\r\n2\r\n");
    temp.write(inside + "\\B.TXT", "3");
    temp.write(inside + "\\e.txtx", "alias\r\n");
    temp.write(inside + "\\notes.txt.bak", "bak\r\n");
    temp.makeFolder(inside + "\\sub.txt");
}

struct CliCase {
    const char* name;                    // the test's name
    std::vector<std::string> arguments;  // "@" stands for the folder's absolute path
    bool runInFolder;                    // else in the test's folder
    DWORD exitStatus;
    std::string out;
    std::string err;
    bool packed; // alldata.txt holds the notes afterwards; else it is absent
};

void PrintTo(const CliCase& c, std::ostream* out)
{
    *out << c.name;
}

class CliWindows : public testing::TestWithParam<CliCase> {};

// The folder 😀表 (an emoji, which CP932 cannot hold, and 表, whose CP932 trail byte is "\").
const std::string kFolder = "\xf0\x9f\x98\x80\xe8\xa1\xa8";

TEST_P(CliWindows, SameStatusesMessagesAndBytesAsOnPosix)
{
    const CliCase& c = GetParam();
    TempFolder temp;
    fillNotes(temp, kFolder);
    const std::string folder = temp.file(kFolder);
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments)
        arguments.push_back(a[0] == '@' ? folder + a.substr(1) : a);

    const RunResult run = runPack(arguments, c.runInFolder ? folder : temp.path());

    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    if (c.packed) {
        EXPECT_EQ(temp.read(kFolder + "\\alldata.txt"), kNotesPacked);
    } else {
        EXPECT_FALSE(temp.exists(kFolder + "\\alldata.txt"));
    }
    EXPECT_EQ(temp.read(kFolder + "\\e.txtx"), "alias\r\n");
    EXPECT_FALSE(temp.exists(kFolder + "\\alldata-journal-txt")) << "a journal never outlives its pack";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliWindows,
    testing::Values(
        CliCase{"absolute", {"@"}, false, 0, kDone, "", true},
        CliCase{"closing_separator", {"@\\"}, false, 0, kDone, "", true},
        CliCase{"extension_given", {"@", "txt"}, false, 0, kDone, "", true},
        CliCase{"relative", {"."}, true, 0, kDone, "", true},
        CliCase{"list", {"--list", "@"}, false, 0, "a.txt\nB.TXT\nc.txt\n", "", false},
        CliCase{"no_match", {".", "csv2"}, true, 1, "", kNoMatch, false},
        CliCase{"no_match_list", {"--list", ".", "csv2"}, true, 1, "", kNoMatch, false},
        CliCase{"empty_extension", {"@", ""}, false, 1, "", "kolvane-pack: 拡張子を入力して下さい\n", false},
        CliCase{"bad_extension", {"@", "t|t"}, false, 1, "", kBadExtension, false},
        CliCase{"bad_extension_backslash", {"@", "a\\b"}, false, 1, "", kBadExtension, false},
        CliCase{"placeholder", {"\\"}, false, 1, "", kNoFolder, false},
        CliCase{"placeholder_list", {"--list", "\\"}, false, 1, "", kNoFolder, false},
        CliCase{"empty_folder_text", {""}, false, 1, "", kNoFolder, false}),
    [](const testing::TestParamInfo<CliCase>& info) { return std::string(info.param.name); });

// In the user's UI language, Japanese here (the suite runs under a Japanese
// Wine); English is checked by ui-language.sh, which starts Wine in either.
TEST(CliWindowsRuns, WrongUsageHelpAndVersion)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--list"}, {"--bogus", "x"}, {"x", "txt", "extra"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const RunResult run = runPack(arguments);
        EXPECT_EQ(run.exitStatus, 2u);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("kolvane-pack: ", 0), 0u) << run.err;
        const std::string tryHelp = "\n詳しくは 'kolvane-pack --help' を実行してください。\n";
        EXPECT_EQ(run.err.find(tryHelp), run.err.size() - tryHelp.size()) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
        EXPECT_EQ(std::count(run.rawErr.begin(), run.rawErr.end(), '\r'), 2) << "lines end with CR LF, as Windows text does";
    }
    const RunResult help = runPack({"--help"});
    EXPECT_EQ(help.exitStatus, 0u);
    EXPECT_EQ(help.out.rfind("使い方: kolvane-pack [オプション]... [--] フォルダ [拡張子]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("フォルダ\\alldata.拡張子"), std::string::npos) << help.out;
    // True of Windows: letter case as Windows folds it (full-width too), and no
    // terminal types nor progress line.
    EXPECT_NE(help.out.find("ｔｘｔ は ＴＸＴ にも一致"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("ASCII"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("TERM"), std::string::npos) << help.out;
    const RunResult version = runPack({"--version"});
    EXPECT_EQ(version.exitStatus, 0u);
    EXPECT_EQ(version.out.rfind("kolvane-pack " KOLVANE_VERSION "\nCopyright (c) the kolvane developers\n", 0), 0u)
        << version.out;
}

// Failures exit 3 with the name and the system's reason, and leave the folder as it was.
TEST(CliWindowsRuns, FailuresExitThreeAndPutTheOutputBack)
{
    TempFolder temp;
    fillNotes(temp, kFolder);
    const std::string folder = temp.file(kFolder);
    temp.write(kFolder + "\\alldata.txt", "kept\r\n");

    const std::string gone = temp.file("gone");
    const RunResult missing = runPack({gone});
    EXPECT_EQ(missing.exitStatus, 3u);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "kolvane-pack: フォルダを開けません: " + gone + "\\: ファイルまたはフォルダが見つかりません\n");

    // B.TXT is held by another program without sharing: a.txt and alldata.txt have
    // been appended by then, and are taken back.
    HeldFile held(folder + "\\B.TXT");
    ASSERT_TRUE(held.held());
    const RunResult run = runPack({folder});
    EXPECT_EQ(run.exitStatus, 3u);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kolvane-pack: ファイルを読み込めません: B.TXT: 使用中か、ロックされています\n");
    EXPECT_EQ(temp.read(kFolder + "\\alldata.txt"), "kept\r\n");
}

const std::string kBusy = "kolvane-pack: このフォルダでは別のパックが実行中です\n";
const std::string kJournal = "alldata-journal-txt";

// a.txt, b.txt and, when given, an alldata.txt that was there before.
void fillPair(const TempFolder& temp, bool outputExisted)
{
    temp.write("a.txt", "a");
    temp.write("b.txt", "b\r\n");
    if (outputExisted)
        temp.write("alldata.txt", "kept\r\n");
}

struct LockCase {
    const char* name;
    std::vector<std::string> arguments; // "@" stands for the folder
    DWORD exitStatus;
    std::string out;
    std::string err;
    const char* written; // the output this run makes, or nullptr
};

void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

class CliWindowsLock : public testing::TestWithParam<LockCase> {};

// Another process holds the lock on alldata.txt's journal (this test, through
// the files layer's own lock): a pack of that output neither waits nor
// writes; NTFS takes "TXT" for the same output. Other outputs and the list go on.
TEST_P(CliWindowsLock, WhileAnotherHoldsTheOutputsLock)
{
    const LockCase& c = GetParam();
    TempFolder temp;
    fillPair(temp, true);
    temp.write("c.csv", "c");
    JournalFile held;
    const FileResultOr<JournalFile::Lock> lock = held.open(temp.file(kJournal), JournalFile::Absent::Create);
    ASSERT_TRUE(lock.ok());
    ASSERT_EQ(*lock, JournalFile::Lock::Held);
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments)
        arguments.push_back(a == "@" ? temp.path() : a);

    const RunResult run = runPack(arguments);

    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(temp.read("alldata.txt"), "kept\r\n");
    if (c.written) {
        EXPECT_EQ(temp.read(c.written), "c\r\n");
    }
    EXPECT_FALSE(temp.exists("alldata-journal-csv"));

    // Let go: the next pack goes through and leaves no journal.
    held.close();
    EXPECT_EQ(runPack({temp.path()}).exitStatus, 0u);
    EXPECT_EQ(temp.read("alldata.txt"), "kept\r\na\r\nkept\r\na\r\nb\r\n");
    EXPECT_FALSE(temp.exists(kJournal));
}

INSTANTIATE_TEST_SUITE_P(
    Held, CliWindowsLock,
    testing::Values(LockCase{"same_output", {"@"}, 1, "", kBusy, nullptr},
                    LockCase{"same_output_other_case", {"@", "TXT"}, 1, "", kBusy, nullptr},
                    LockCase{"other_output", {"@", "csv"}, 0, kDone, "", "alldata.csv"},
                    LockCase{"list_leaves_the_journal_out", {"--list", "@"}, 0, "a.txt\nalldata.txt\nb.txt\n", "",
                             nullptr}),
    [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

struct CrashCase {
    const char* name;
    bool outputExisted;
    bool nextIsList; // else a pack
};

void PrintTo(const CrashCase& c, std::ostream* out)
{
    *out << c.name;
}

class CliWindowsCrash : public testing::TestWithParam<CrashCase> {};

// A pack killed with TerminateProcess after its first append: the system drops
// its lock, and the next pack or list puts the output back first and says so.
TEST_P(CliWindowsCrash, AKilledPackIsPutBackByTheNextListOrPack)
{
    const CrashCase& c = GetParam();
    TempFolder temp;
    fillPair(temp, c.outputExisted);
    ASSERT_TRUE(killHangingPackPartWay(temp.path()));
    const std::string old = c.outputExisted ? "kept\r\n" : "";
    ASSERT_EQ(temp.read("alldata.txt"), old + "a\r\n") << "what the killed pack left";
    ASSERT_TRUE(temp.exists(kJournal));

    const RunResult next = c.nextIsList ? runPack({"--list", temp.path()}) : runPack({temp.path()});

    EXPECT_EQ(next.exitStatus, 0u);
    EXPECT_EQ(next.err, "kolvane-pack: 前回中断されたパックを元に戻しました: " + temp.file("alldata.txt") + "\n");
    EXPECT_FALSE(temp.exists(kJournal));
    if (c.nextIsList) {
        EXPECT_EQ(next.out, std::string("a.txt\n") + (c.outputExisted ? "alldata.txt\n" : "") + "b.txt\n");
        if (c.outputExisted) {
            EXPECT_EQ(temp.read("alldata.txt"), old);
        } else {
            EXPECT_FALSE(temp.exists("alldata.txt"));
        }
    } else {
        EXPECT_EQ(next.out, kDone);
        EXPECT_EQ(temp.read("alldata.txt"), old + "a\r\n" + (c.outputExisted ? old + "a\r\n" : "") + "b\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Killed, CliWindowsCrash,
    testing::Values(CrashCase{"existing_output_then_list", true, true},
                    CrashCase{"existing_output_then_pack", true, false},
                    CrashCase{"new_output_then_list", false, true},
                    CrashCase{"new_output_then_pack", false, false}),
    [](const testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// An output that cannot be put back (another program maps it, so it cannot be
// cut) fails with 4 and says so; its journal stays, and once the other program
// lets go the next list puts it back.
TEST(CliWindowsRuns, AnOutputThatCannotBePutBackExitsFourAndIsRecoveredLater)
{
    TempFolder temp;
    fillPair(temp, true);
    HANDLE file = CreateFileW(longForm(temp.file("alldata.txt")).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    std::optional<HeldFile> heldInput;
    heldInput.emplace(temp.file("b.txt"));
    ASSERT_TRUE(heldInput->held());

    const RunResult run = runPack({temp.path()});

    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(file);
    heldInput.reset();
    const std::string output = temp.file("alldata.txt");
    EXPECT_EQ(run.exitStatus, 4u);
    EXPECT_EQ(run.err, "kolvane-pack: ファイルを読み込めません: b.txt: 使用中か、ロックされています\n"
                       "kolvane-pack: 出力ファイルを元に戻せません: " + output + ": 使用中か、ロックされています\n");
    EXPECT_EQ(temp.read("alldata.txt"), "kept\r\na\r\nkept\r\na\r\n");
    ASSERT_TRUE(temp.exists(kJournal));

    const RunResult list = runPack({"--list", temp.path()});
    EXPECT_EQ(list.exitStatus, 0u);
    EXPECT_EQ(list.err, "kolvane-pack: 前回中断されたパックを元に戻しました: " + output + "\n");
    EXPECT_EQ(temp.read("alldata.txt"), "kept\r\n");
    EXPECT_FALSE(temp.exists(kJournal));
}

// Names reach a reader safely: a C1 control (which Windows names may hold) is
// escaped in every message, while "\", the separator, stays as it is; a list
// into a file or a pipe in UTF-8 gives the names as they are, or NUL-ended with -z.
TEST(CliWindowsNames, MessagesEscapeControlsAndKeepTheSeparator)
{
    TempFolder temp;
    const std::string c1 = "k\xc2\x9b" "2J"; // U+009B, the one-byte CSI
    temp.makeFolder(c1);
    temp.write(c1 + "\\" + c1 + ".txt", "x");
    temp.makeFolder(c1 + "\\alldata.txt");
    const std::string folder = temp.file(c1);

    const RunResult run = runPack({folder});
    EXPECT_EQ(run.exitStatus, 3u);
    const std::string shown = temp.path() + "\\k\\xc2\\x9b2J";
    EXPECT_EQ(run.err, "kolvane-pack: 出力ファイルに書き込めません: " + shown + "\\alldata.txt: フォルダです\n");

    EXPECT_EQ(runPack({"--list", "--utf8", folder}).rawOut, c1 + ".txt\r\n");
    EXPECT_EQ(runPack({"--list", "--utf8", "-z", folder}).rawOut, c1 + ".txt" + std::string(1, '\0'));
    // CP932 has no C1 controls: there the name is escaped, and the list says so.
    const RunResult list = runPack({"--list", folder});
    EXPECT_EQ(list.out, "k\\xc2\\x9b2J.txt\n");
    EXPECT_NE(list.err.find("--utf8"), std::string::npos) << list.err;
}

struct LostReportCase {
    const char* name;
    bool list;
    DWORD exitStatus;
    std::string err;
};

void PrintTo(const LostReportCase& c, std::ostream* out)
{
    *out << c.name;
}

class CliWindowsReport : public testing::TestWithParam<LostReportCase> {};

// Standard output a pipe nobody reads any more: a pack changed the output, so
// its status stays 0 and the lost report is told on standard error; a list
// ends as one stopped by its reader going away, quietly, as with SIGPIPE.
TEST_P(CliWindowsReport, AReportThatCannotBePrintedKeepsTheStatusOfWhatHappened)
{
    const LostReportCase& c = GetParam();
    TempFolder temp;
    temp.write("a.txt", "a");
    std::vector<std::string> arguments{temp.path()};
    if (c.list)
        arguments.insert(arguments.begin(), "--list");

    const RunResult run = runPack(arguments, {}, true);

    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    if (c.err.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.err.find("Windows error"), std::string::npos) << run.err;
    }
    EXPECT_EQ(temp.exists("alldata.txt"), !c.list);
    EXPECT_FALSE(temp.exists(kJournal));
}

INSTANTIATE_TEST_SUITE_P(
    ClosedPipe, CliWindowsReport,
    testing::Values(LostReportCase{"pack", false, 0, "kolvane-pack: 報告を出力できません (パックは完了しています): "},
                    LostReportCase{"list", true, 141, ""}),
    [](const testing::TestParamInfo<LostReportCase>& info) { return std::string(info.param.name); });

// Redirected, the output is in the code page its reader reads it in (932 on a
// Japanese system), as cmd's type and Windows PowerShell 5.1 expect; --utf8
// gives UTF-8, byte for byte what the POSIX program writes.
TEST(CliWindowsCodePage, RedirectedOutputInTheConsolesCodePageOrInUtf8)
{
    ASSERT_EQ(redirectedCodePage(), 932u) << "the suite runs under a Japanese Wine";
    TempFolder temp;
    temp.write("a.txt", "a");
    const RunResult packed = runPack({temp.path()});
    EXPECT_EQ(packed.exitStatus, 0u);
    EXPECT_EQ(packed.rawOut, "\x83p\x83" "b\x83N\x8a\xae\x97\xb9\r\n"); // パック完了 in CP932
    const RunResult utf8 = runPack({"--utf8", temp.path()});
    EXPECT_EQ(utf8.exitStatus, 0u);
    EXPECT_EQ(utf8.rawOut, "パック完了\r\n");
    // After "--" it is no option but the folder.
    EXPECT_EQ(runPack({"--", "--utf8"}).exitStatus, 3u);
}

// A name the code page cannot hold is escaped, visibly, wherever it is shown;
// a list says so on standard error and points to --utf8.
TEST(CliWindowsCodePage, NamesTheCodePageCannotHoldAreEscapedAndTheListSaysSo)
{
    const std::string emoji = "\xf0\x9f\x98\x80"; // U+1F600, which CP932 lacks
    const std::string escapedEmoji = "\\xf0\\x9f\\x98\\x80";
    TempFolder temp;
    temp.write(emoji + "表.txt", "a");
    temp.write("b.txt", "b");

    const RunResult list = runPack({"--list", temp.path()});
    EXPECT_EQ(list.exitStatus, 0u);
    EXPECT_EQ(list.out, "b.txt\n" + escapedEmoji + "表.txt\n");
    EXPECT_EQ(list.err, "kolvane-pack: コードページ 932 で書けない文字を含む名前が 1 個あり、その文字を \\xhh の形で"
                        "書きました (そのままの名前は --utf8 で UTF-8 として書けます)\n");
    const RunResult utf8 = runPack({"--list", "--utf8", "-z", temp.path()});
    EXPECT_EQ(utf8.exitStatus, 0u);
    EXPECT_EQ(utf8.rawOut, "b.txt" + std::string(1, '\0') + emoji + "表.txt" + std::string(1, '\0'));
    EXPECT_EQ(utf8.rawErr, "");

    // An argument in a usage error too.
    EXPECT_EQ(runPack({"--" + emoji}).err.rfind("kolvane-pack: 不明なオプションです: '--" + escapedEmoji + "'\n", 0), 0u);

    temp.makeFolder(emoji);
    temp.write(emoji + "\\a.txt", "a");
    temp.makeFolder(emoji + "\\alldata.txt");
    const RunResult failed = runPack({temp.file(emoji)});
    EXPECT_EQ(failed.exitStatus, 3u);
    EXPECT_EQ(failed.err, "kolvane-pack: 出力ファイルに書き込めません: " + temp.path() + "\\" + escapedEmoji
                              + "\\alldata.txt: フォルダです\n");
}

TEST(CliWindowsQuotes, AnOperandHoldingAQuoteIsReadAsTheShellMeantIt)
{
    const std::vector<std::string> cases[][2] = {
        {{"C:\\my dir\" txt"}, {"C:\\my dir\\", "txt"}},
        {{"C:\\my dir\""}, {"C:\\my dir\\"}},
        {{"--list", "C:\\a\" \t csv  "}, {"--list", "C:\\a\\", "csv"}},
        {{"C:\\a\" b\" c"}, {"C:\\a\\", "b\\", "c"}},
        {{"C:\\plain", "txt"}, {"C:\\plain", "txt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotedOperands::repaired(c[0]), c[1]) << testing::PrintToString(c[0]);
}

// The command lines Windows PowerShell 5.1 builds when it completes a folder,
// handed on raw: the folder is the one the user chose, the extension is not
// part of it.
TEST(CliWindowsQuotes, AQuotedFolderEndingInABackslashIsPacked)
{
    struct Case {
        const char* name;
        std::wstring before; // options before the folder
        std::wstring after;  // what follows the folder's closing quote
        std::string output;
        std::string out;
    };
    const Case cases[] = {
        {"folder and extension", L"", L" csv", "alldata.csv", "パック完了\n"},
        {"folder alone", L"", L"", "alldata.txt", "パック完了\n"},
        {"listed", L"--list ", L" csv", "", "a.csv\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        temp.makeFolder("my dir");
        temp.write("my dir\\a.csv", "csv");
        temp.write("my dir\\a.txt", "txt");
        const RunResult run = runRawLine(c.before + L"\"" + wide(temp.file("my dir")) + L"\\\"" + c.after);
        EXPECT_EQ(run.exitStatus, 0u) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        if (!c.output.empty()) {
            EXPECT_EQ(temp.read("my dir\\" + c.output), c.output == "alldata.csv" ? "csv\r\n" : "txt\r\n");
        }
    }
}

// Started in the root of drive C:, a pack of "C:\\" packs that root, as a copy
// started from a USB stick packs the stick's root.
TEST(CliWindowsRuns, TheCurrentDrivesRootPacks)
{
    const std::string extension = "kolvane-root-" + std::to_string(GetCurrentProcessId());
    const std::string input = "C:\\a." + extension, output = "C:\\alldata." + extension;
    {
        std::ofstream(std::filesystem::path(wide(input)), std::ios::binary) << "root\r\n";
    }
    const RunResult run = runPack({"C:\\", extension}, "C:\\");
    std::string packed;
    {
        std::ifstream in(std::filesystem::path(wide(output)), std::ios::binary);
        packed.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(wide(input));
    std::filesystem::remove(wide(output));
    EXPECT_EQ(run.exitStatus, 0u) << run.err;
    EXPECT_EQ(run.out, kDone);
    EXPECT_EQ(packed, "root\r\n");
}

// kolvane-pack.exe carries its own icon, its manifest (long paths) and its version.
TEST(CliWindowsProgram, HasItsOwnIconManifestAndVersion)
{
    const std::wstring program = packProgram();
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON)), nullptr);
    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), reinterpret_cast<LPCWSTR>(RT_MANIFEST));
    ASSERT_NE(manifest, nullptr);
    const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                           SizeofResource(module, manifest));
    FreeLibrary(module);
    EXPECT_NE(text.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                        "</longPathAware>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("name=\"kolvane-pack\" version=\"" KOLVANE_VERSION ".0\""), std::string::npos) << text;

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041104B0\\FileVersion", &value, &length));
    EXPECT_EQ(TempFolder::utf8(std::filesystem::path(static_cast<const wchar_t*>(value))), KOLVANE_VERSION);
}

} // namespace
} // namespace kolvane
