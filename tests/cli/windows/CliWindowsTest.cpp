// kolvane-pack.exe run as a program on real folders under Windows: the same exit
// statuses, messages and bytes as on POSIX, with wide arguments (names the ANSI
// code page cannot hold) and output redirected to files, where it is UTF-8.
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

namespace kolvane {
namespace {

struct RunResult {
    DWORD exitStatus = 0;
    std::string out;
    std::string err;
};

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

// Runs the built kolvane-pack.exe (next to this test program) with arguments, in
// workingFolder when given, its output streams redirected to files.
RunResult runPack(const std::vector<std::string>& arguments, const std::string& workingFolder = {})
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring program = self;
    program.resize(program.find_last_of(L"\\/") + 1);
    program += L"kolvane-pack.exe";
    std::wstring line = commandLineArgument(program);
    for (const std::string& argument : arguments)
        line += L" " + commandLineArgument(wide(argument));

    TempFolder streams;
    const std::wstring outPath = wide(streams.file("out")), errPath = wide(streams.file("err"));
    HANDLE in = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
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
    result.out = streams.read("out");
    result.err = streams.read("err");
    return result;
}

const std::string kDone = "パック完了\n";
const std::string kNoMatch = "このフォルダ内に指定の拡張子を持ったファイルが見つかりません\n";
const std::string kBadExtension = "拡張子に使えない文字が含まれています\n";
const std::string kNoFolder = "正式なフォルダを選んで下さい\n";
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
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliWindows,
    testing::Values(
        CliCase{"absolute", {"@"}, false, 0, kDone, "", true},
        CliCase{"closing_separator", {"@\\"}, false, 0, kDone, "", true},
        CliCase{"extension_given", {"@", "txt"}, false, 0, kDone, "", true},
        CliCase{"relative", {"."}, true, 0, kDone, "", true},
        CliCase{"list", {"--list", "@"}, false, 0, "a.txt\nB.TXT\nc.txt\n", "", false},
        CliCase{"no_match", {"@", "csv2"}, false, 1, "", kNoMatch, false},
        CliCase{"empty_extension", {"@", ""}, false, 1, "", "拡張子を入力して下さい\n", false},
        CliCase{"bad_extension", {"@", "t|t"}, false, 1, "", kBadExtension, false},
        CliCase{"bad_extension_backslash", {"@", "a\\b"}, false, 1, "", kBadExtension, false},
        CliCase{"placeholder", {"\\"}, false, 1, "", kNoFolder, false},
        CliCase{"placeholder_list", {"--list", "\\"}, false, 1, "", kNoFolder, false},
        CliCase{"empty_folder_text", {""}, false, 1, "", kNoFolder, false}),
    [](const testing::TestParamInfo<CliCase>& info) { return std::string(info.param.name); });

TEST(CliWindowsRuns, WrongUsageHelpAndVersion)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--list"}, {"--bogus", "x"}, {"x", "txt", "extra"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const RunResult run = runPack(arguments);
        EXPECT_EQ(run.exitStatus, 2u);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("kolvane-pack: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Usage: kolvane-pack [--list]"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\r'), std::string::npos) << "lines end with LF, as on POSIX";
    }
    const RunResult help = runPack({"--help"});
    EXPECT_EQ(help.exitStatus, 0u);
    EXPECT_EQ(help.out.rfind("Usage: kolvane-pack [--list] [--] FOLDER [EXTENSION]\n", 0), 0u) << help.out;
    const RunResult version = runPack({"--version"});
    EXPECT_EQ(version.exitStatus, 0u);
    EXPECT_EQ(version.out, "kolvane-pack " KOLVANE_VERSION "\n");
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
    EXPECT_EQ(missing.err.rfind("フォルダを開けません: " + gone + "\\\n", 0), 0u) << missing.err;

    // B.TXT is held by another program without sharing: a.txt and alldata.txt have
    // been appended by then, and are taken back.
    HeldFile held(folder + "\\B.TXT");
    ASSERT_TRUE(held.held());
    const RunResult run = runPack({folder});
    EXPECT_EQ(run.exitStatus, 3u);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("ファイルを読み込めません: B.TXT\n", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("alldata.txt は変更されていません\n"), std::string::npos) << run.err;
    EXPECT_EQ(temp.read(kFolder + "\\alldata.txt"), "kept\r\n");
}

} // namespace
} // namespace kolvane
