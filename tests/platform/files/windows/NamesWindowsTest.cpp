// Names as the folder holds them: a name Windows' own path rules would change
// (a device name, a trailing dot or space, in a folder whose name ends in a dot)
// is listed, read and written as that very file.
#include "platform/files/FolderHandle.h"
#include "platform/files/FolderListing.h"
#include "platform/files/InputFile.h"
#include "platform/files/OutputFile.h"
#include "platform/files/windows/WideText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kolvane {
namespace {

// Checks that names Windows path rules would alter survive listing, reading, appending and path
// conversion unchanged. The first test plants files through CreateFileW on long-form paths, so the
// set-up does not depend on the code under test. It then compares the listing with what was
// planted and reads each file both by full path and through an open folder handle, before
// appending to an output beside them. The second test needs no files: it compares converted paths
// with expected wide strings.
void writeVerbatim(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(longForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT here returns from this helper only; the calling test records the failure and
    // carries on.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
}

// Removes what it was given through \\?\ paths, before the folder goes: the
// standard library's removal takes these names the way Windows' path rules do.
class VerbatimCleanup {
public:
    ~VerbatimCleanup()
    {
        // Last added goes first: a folder has to be added before its contents, since
        // RemoveDirectoryW takes only an empty folder. Failures are ignored, so a path that was
        // never created does no harm.
        for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) {
            if (!DeleteFileW(longForm(*it).c_str()))
                RemoveDirectoryW(longForm(*it).c_str());
        }
    }
    void add(const std::string& path) { paths_.push_back(path); }

private:
    std::vector<std::string> paths_;
};

std::string readAll(const std::string& path)
{
    TextBuffer text;
    const FileResult result = InputFile::readWhole(path, text);
    EXPECT_TRUE(result.ok()) << path << ": " << result.reason;
    // Copied out because the view points into text, which ends with this function.
    return std::string(text.view());
}

TEST(NamesWindows, EveryListedNameIsReadAndWrittenAsTheFileListed)
{
    TempFolder dir;
    // Declared after dir, so it is destroyed first, while the temporary folder still stands.
    VerbatimCleanup cleanup;
    ASSERT_TRUE(CreateDirectoryW(longForm(dir.file("v1.")).c_str(), nullptr));
    cleanup.add(dir.file("v1."));
    const std::string folder = dir.file("v1.") + "\\";
    // Added before the output exists, so that an ASSERT leaving the test early still gets it
    // removed.
    cleanup.add(folder + "alldata.txt");
    struct File {
        std::string name;
        std::string bytes;
    };
    // Each file has its own bytes, so opening the wrong one shows: with its dot stripped, "a.txt."
    // would read "plain" instead of "dot".
    const std::vector<File> files = {
        {"aux.txt", "aux"}, {"con.txt", "con"}, {"a.txt", "plain"}, {"a.txt.", "dot"}, {"b.txt ", "space"},
    };
    for (const File& f : files) {
        writeVerbatim(folder + f.name, f.bytes);
        cleanup.add(folder + f.name);
    }

    std::vector<std::string> names;
    ASSERT_TRUE(FolderListing::regularFiles(folder, [](std::string_view) { return true; }, names).ok());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (const File& f : files)
        expected.push_back(f.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    FolderHandle held;
    ASSERT_TRUE(held.open(folder).ok());
    for (const File& f : files) {
        EXPECT_EQ(readAll(folder + f.name), f.bytes) << f.name;
        TextBuffer text;
        ASSERT_TRUE(InputFile::readWhole(held, f.name, text).ok()) << f.name;
        EXPECT_EQ(text.view(), f.bytes) << f.name << " through the folder";
    }

    const std::string output = folder + "alldata.txt";
    const FileResultOr<OutputFile::Prepared> prepared = OutputFile::prepare(output);
    ASSERT_TRUE(prepared.ok()) << prepared.result().reason;
    const OutputFile::Appended appended = OutputFile::append(held, "alldata.txt", "x\r\n", prepared->state);
    ASSERT_TRUE(appended.result.ok()) << appended.result.reason;
    EXPECT_EQ(readAll(output), "x\r\n");
    EXPECT_EQ(readAll(folder + "a.txt."), "dot") << "untouched";
}

std::wstring workingFolder()
{
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    // The first call counts the terminating null, the second does not: for C:\work they return 8
    // and 7, so this resize drops the null.
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    // A drive's root, such as C:\, already ends in a backslash.
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

// Only separators, ".", ".." and the working folder are resolved; every name is kept.
TEST(NamesWindows, LongPathResolvesOnlyWhatTheUserWrote)
{
    struct Case {
        std::string given;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"C:\\a\\b\\", L"\\\\?\\C:\\a\\b\\"},
        {"C:/a/./b/../c.txt", L"\\\\?\\C:\\a\\c.txt"},
        {"C:\\a\\\\aux.txt", L"\\\\?\\C:\\a\\aux.txt"},
        {"C:\\a\\v1.\\x. ", L"\\\\?\\C:\\a\\v1.\\x. "},
        {"C:\\..\\x", L"\\\\?\\C:\\x"},
        {"\\\\server\\share\\d\\..\\e.", L"\\\\?\\UNC\\server\\share\\e."},
        {"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\a\\..\\b"},
        {"rel\\con.txt", L"\\\\?\\" + workingFolder() + L"rel\\con.txt"},
    };
    for (const Case& c : cases) {
        std::wstring wide;
        ASSERT_TRUE(WideText::longPath(c.given, wide).ok()) << c.given;
        EXPECT_EQ(wide, c.expected) << c.given;
    }
}

} // namespace
} // namespace kolvane
