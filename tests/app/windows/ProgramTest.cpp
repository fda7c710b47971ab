// The real kolvane.exe: its resources, and its window as another process sees it.
#include "app/windows/Resources.h"
#include "tests/app/windows/WindowHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kolvane::test {
namespace {

// Reads the program as data rather than running it: the first icon group and its two images, then
// the manifest text, then the product name from the version resource.
TEST(WindowProgram, ResourcesIconFirstManifestAndVersion)
{
    const std::wstring path = programPath();
    // Loaded as a data file, the program runs none of its own code, yet the resource calls below
    // work on the handle. Every pointer they return lies in this mapping, so it must stay loaded
    // until the last of them has been read.
    HMODULE program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(program) << utf8(path);

    // The first icon group is the window icon, with its 32 x 32 and 16 x 16
    // images; on a true-colour screen Windows takes their 32-bit forms.
    ULONG_PTR first = 0;
    // Returning FALSE after the first name ends the enumeration, so `first` holds just that one.
    // The call then reports failure itself, which is why its result is not checked. With no group
    // at all, `first` stays 0.
    EnumResourceNamesW(
        program, RT_GROUP_ICON,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            *reinterpret_cast<ULONG_PTR*>(found) = reinterpret_cast<ULONG_PTR>(name);
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    // An integer resource name arrives as a pointer whose value is the number, so it is compared
    // as a number and never read as a string.
    EXPECT_EQ(first, static_cast<ULONG_PTR>(IDI_KOLVANE));
    HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(IDI_KOLVANE), RT_GROUP_ICON);
    ASSERT_TRUE(group);
    auto* directory = static_cast<BYTE*>(LockResource(LoadResource(program, group)));
    for (const int size : {32, 16}) {
        // Picks the group's best image for this size and the screen's colours, and gives the
        // RT_ICON id to load, not an index into the group.
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << size;
        HRSRC image = FindResourceW(program, MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_TRUE(image);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(program, image)));
        EXPECT_EQ(header->biWidth, size);
        EXPECT_EQ(header->biHeight, 2 * size); // colour bits and the mask
        EXPECT_EQ(header->biBitCount, 32);
    }

    HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_TRUE(manifest);
    // Resource data has no closing zero to rely on, so the string's length comes from
    // SizeofResource.
    const std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                           SizeofResource(program, manifest));
    // Matched as plain pieces of text. An element's opening name and its value are separate
    // pieces, so attributes standing between them do not matter.
    for (const char* setting : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"", ">PerMonitorV2, PerMonitor</dpiAwareness>", ">true/pm</dpiAware>",
                                "<longPathAware", ">true</longPathAware>"})
        EXPECT_NE(text.find(setting), std::string::npos) << setting;
    FreeLibrary(program);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    // This buffer has to outlive `name`: VerQueryValueW returns a pointer into it rather than a
    // copy.
    std::string version(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, version.data()));
    wchar_t* name = nullptr;
    UINT length = 0;
    // The path names one exact language and code page block, so a product name stored under
    // another block fails here.
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\041104B0\\ProductName",
                               reinterpret_cast<void**>(&name), &length));
    EXPECT_STREQ(name, L"こるばーね");
}

// An XPM drawing as palette indexes of the standard 16 colours; nullopt is transparent.
std::vector<std::vector<std::optional<int>>> readDrawing(const std::string& path)
{
    // The position in this table is the index a pixel gets, so its order must match the table in
    // the drawings test, which turns indexes back into colours.
    static const unsigned palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::ifstream in(path);
    std::vector<std::string> strings;
    for (std::string line; std::getline(in, line);) {
        // Keeps what lies between the first and last quote of a line. A line with no quote, or
        // just one (open equals close), is skipped, so the C text around the drawing drops out.
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        if (open != std::string::npos && close > open)
            strings.push_back(line.substr(open + 1, close - open - 1));
    }
    // A file that cannot be opened ends up here too; the caller's check of the row count then
    // fails.
    if (strings.empty())
        return {};
    int width = 0, height = 0, colours = 0;
    // The strings run in a fixed order: this header, then one per colour, then one per row. Each
    // pixel is read as a single character.
    std::istringstream(strings[0]) >> width >> height >> colours;
    std::map<char, std::optional<int>> key;
    for (int i = 1; i <= colours; ++i) {
        // The colour is whatever follows the last space: ". c #FF0000" gives "#FF0000" for the
        // character ".".
        const std::string value = strings[i].substr(strings[i].rfind(' ') + 1);
        if (value == "None") {
            key[strings[i][0]] = std::nullopt;
            continue;
        }
        // Drops the "#" and reads the rest as hex: "#FF0000" becomes 0xFF0000, which is index 9. A
        // colour outside the table gets no key, so a pixel using it makes key.at below throw and
        // the test fail.
        const unsigned rgb = std::stoul(value.substr(1), nullptr, 16);
        for (int p = 0; p < 16; ++p)
            if (palette[p] == rgb)
                key[strings[i][0]] = p;
    }
    std::vector<std::vector<std::optional<int>>> pixels;
    // Row y is string 1 + colours + y: with 3 colours, the top row is string 4.
    for (int y = 0; y < height; ++y) {
        std::vector<std::optional<int>> row;
        for (int x = 0; x < width; ++x)
            row.push_back(key.at(strings[static_cast<std::size_t>(1 + colours + y)][static_cast<std::size_t>(x)]));
        pixels.push_back(row);
    }
    return pixels;
}

// The image of an icon group with that width and colour depth (0 when there is none).
int iconImage(HMODULE program, int group, int size, int bits)
{
#pragma pack(push, 2)
    // Must match the stored layout of 14 bytes. Without the packing the compiler would round the
    // size up to 16, and every entry after the first would be read from the wrong place.
    struct Entry {
        BYTE width, height, colours, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    HRSRC directory = FindResourceW(program, MAKEINTRESOURCEW(group), RT_GROUP_ICON);
    if (!directory)
        return 0;
    const auto* header = static_cast<const WORD*>(LockResource(LoadResource(program, directory)));
    // Three words come before the entries; the third, header[2], is their count.
    const auto* entries = reinterpret_cast<const Entry*>(header + 3);
    // The width is a single byte, which cannot hold 256, so 0 stands for it. The first entry that
    // matches both size and depth wins.
    for (WORD i = 0; i < header[2]; ++i)
        if ((entries[i].width == 0 ? 256 : entries[i].width) == size && entries[i].bitCount == bits)
            return entries[i].id;
    return 0;
}

// Takes an image id as iconImage returns it, not a group's id, and callers check it for 0 first.
// The pointer belongs to the loaded module: it is not freed, and ends with FreeLibrary.
const BYTE* iconBits(HMODULE program, int id)
{
    return static_cast<const BYTE*>(LockResource(LoadResource(program, FindResourceW(program, MAKEINTRESOURCEW(id), RT_ICON))));
}

// Each 16-colour image of the program's icons holds its drawing pixel for
// pixel: colour bits and mask, rows bottom-up, two pixels a byte; the window
// icon's 32-bit images at 16 and 32 hold the same drawings, opaque or clear.
TEST(WindowProgram, IconsHoldTheirDrawingsPixelForPixel)
{
    static const unsigned palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    HMODULE program = LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(program);
    const std::string pictures = KOLVANE_PICTURES_DIR;
    const std::pair<int, const char*> drawings[] = {{IDI_KOLVANE, "kolvane"}, {IDI_FOLDER, "folder"}};
    for (const auto& [group, name] : drawings) {
        for (const auto& [size, suffix] : {std::pair{32, ""}, std::pair{16, "-16"}}) {
            SCOPED_TRACE(std::string(name) + suffix);
            const auto pixels = readDrawing(pictures + "/" + name + suffix + ".xpm");
            // Also stops here when the drawing could not be read, before its rows are indexed.
            ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size));
            const int id = iconImage(program, group, size, 4);
            ASSERT_NE(id, 0);
            const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(iconBits(program, id));
            ASSERT_EQ(header->biWidth, size);
            // The 16 palette entries stand between the header and the pixels: with a 40-byte
            // header, the pixels start at byte 104.
            const auto* colourBits = reinterpret_cast<const BYTE*>(header) + header->biSize + 16 * sizeof(RGBQUAD);
            // Bitmap rows are padded to whole 4-byte units: 32 pixels of 4 bits take 16 bytes, 16
            // pixels take 8.
            const int colourStride = (size * 4 + 31) / 32 * 4;
            const BYTE* maskBits = colourBits + colourStride * size;
            // One bit a pixel, padded the same way: both sizes take 4 bytes a row, though 16
            // pixels fill just 2 of them.
            const int maskStride = (size + 31) / 32 * 4;
            int wrong = 0;
            for (int y = 0; y < size; ++y) {
                // The drawing counts rows from the top and the image from the bottom: at size 32,
                // drawing row 0 is image row 31.
                const int row = size - 1 - y;
                for (int x = 0; x < size; ++x) {
                    // The leftmost pixel is the highest bit: x = 10 is byte 1, bit 0x20. A set bit
                    // means transparent.
                    const bool transparent = maskBits[row * maskStride + x / 8] & (0x80 >> (x % 8));
                    // The left pixel of a pair is the high half of its byte: x = 4 and x = 5 share
                    // byte 2, high half first.
                    const int index = (colourBits[row * colourStride + x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
                    const std::optional<int>& expected = pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                    // For a transparent pixel the mask alone decides; its colour bits are not
                    // compared. Mismatches are counted so that a bad image gives one failure
                    // instead of one per pixel.
                    if (transparent != !expected || (expected && index != *expected))
                        ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0);

            const int trueColour = iconImage(program, group, size, 32);
            // Only the window icon carries 32-bit images; the folder icon must have none, and has
            // nothing further to compare.
            if (group != IDI_KOLVANE) {
                EXPECT_EQ(trueColour, 0);
                continue;
            }
            ASSERT_NE(trueColour, 0);
            // A 32-bit image has no palette, so its pixels follow the header directly.
            const auto* bgra = iconBits(program, trueColour) + sizeof(BITMAPINFOHEADER);
            wrong = 0;
            for (int y = 0; y < size; ++y) {
                // Rows are bottom-up here too, but need no padding, as 4 bytes a pixel always fill
                // whole units.
                const BYTE* pixel = bgra + 4 * size * (size - 1 - y);
                for (int x = 0; x < size; ++x, pixel += 4) {
                    const std::optional<int>& expected = pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                    // Bytes are stored blue, green, red, alpha; this puts them in the palette's
                    // 0xRRGGBB order.
                    const unsigned rgb = (pixel[2] << 16) | (pixel[1] << 8) | pixel[0];
                    // A drawn pixel must be fully opaque and exactly its palette colour. A
                    // transparent one needs alpha 0, whatever its colour bytes hold.
                    if (expected ? pixel[3] != 255 || rgb != palette[*expected] : pixel[3] != 0)
                        ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    FreeLibrary(program);
}

// The window icon's large sizes for Explorer: 48 as a 32-bit bitmap with soft
// edges, 256 as a PNG image, as Windows keeps its largest icons; Windows loads both.
TEST(WindowProgram, WindowIconHasLargeTrueColourImages)
{
    HMODULE program = LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_TRUE(program);
    const int medium = iconImage(program, IDI_KOLVANE, 48, 32);
    ASSERT_NE(medium, 0);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(iconBits(program, medium));
    EXPECT_EQ(header->biWidth, 48);
    EXPECT_EQ(header->biBitCount, 32);
    const BYTE* bgra = reinterpret_cast<const BYTE*>(header) + header->biSize;
    // Counts partly transparent pixels. An image with just opaque and clear pixels, like the small
    // ones, would give 0.
    int soft = 0;
    for (int i = 0; i < 48 * 48; ++i)
        soft += bgra[4 * i + 3] > 0 && bgra[4 * i + 3] < 255;
    EXPECT_GT(soft, 0);

    const int large = iconImage(program, IDI_KOLVANE, 256, 32);
    ASSERT_NE(large, 0);
    const BYTE* png = iconBits(program, large);
    // Compares the eight-byte PNG signature. This image does not start with a bitmap header, so
    // none is read from it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(png), 8), std::string("\x89PNG\r\n\x1a\n", 8));
    for (const int size : {48, 256}) {
        HICON icon = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(IDI_KOLVANE), IMAGE_ICON, size, size, 0));
        ASSERT_TRUE(icon) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        // An icon without a colour bitmap has only its mask to measure.
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        // GetIconInfo makes new bitmaps that the caller owns, so they are deleted separately from
        // the icon.
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DestroyIcon(icon);
    }
    FreeLibrary(program);
}

TEST(WindowProgram, StartsItsWindowAndEndsWhenItCloses)
{
    LaunchedProgram program;
    const HWND window = program.window();
    ASSERT_TRUE(window) << "no window";

    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 562);
    EXPECT_EQ(client.bottom, 209);
    const HWND owner = GetWindow(window, GW_OWNER);
    EXPECT_TRUE(owner && !IsWindowVisible(owner));
    // With no folder chosen, the list starts hidden; the command line test below expects it
    // visible.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_FILEVIEW)));

    // Compared as an optional, so a missing exit code fails just as a non-zero one does.
    EXPECT_EQ(program.close(), std::optional<DWORD>(0));
}

// A folder given on the command line (Explorer's Send To, a folder dropped on
// the program) is chosen as the browser would choose it: the field shows it with
// its closing "\\", its list is shown, and a pack then packs it. Without one the
// start is as ever (above).
TEST(WindowProgram, AFolderOnTheCommandLineIsChosenWithItsList)
{
    TempFolder folder;
    folder.makeFolder("my notes");
    folder.write("my notes\\a.txt", "a\r\n");
    folder.write("my notes\\b.txt", "b\r\n");
    const std::string chosen = folder.file("my notes");
    // As Explorer quotes it; a path ending in "\\" (a drive's root) then ends in \".
    for (const std::wstring& argument : {L"\"" + wide(chosen) + L"\"", L"\"" + wide(chosen) + L"\\\""}) {
        // Under the usual argument rules a backslash before a quote makes the quote a literal
        // character instead of a closing one. Both spellings must still end in the same field
        // text, with one closing backslash.
        SCOPED_TRACE(utf8(argument));
        LaunchedProgram program(std::nullopt, argument);
        const HWND window = program.window();
        ASSERT_TRUE(window) << "no window";
        program.settle();
        // Asked with WM_GETTEXT: GetWindowText does not ask another process's controls.
        wchar_t text[1024] = {};
        SendMessageW(GetDlgItem(window, IDC_PACKFOLDER), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::wstring(text), wide(chosen + "\\"));
        const HWND list = GetDlgItem(window, IDC_FILEVIEW);
        EXPECT_TRUE(IsWindowVisible(list));
        // One entry for each of the two files written above.
        EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(program.close(), std::optional<DWORD>(0));
    }
}

// Asked for its help (also as "/?") or its version, the program shows it in a
// box of its own with one OK button, opens no window, and ends with 0 once the
// box is closed.
TEST(WindowProgram, HelpAndVersionAreShownInABoxWithoutTheWindow)
{
    const struct {
        const wchar_t* argument;
        const wchar_t* start;
    } cases[] = {
        {L"--help", L"使い方: kolvane.exe [フォルダ]"},
        {L"/?", L"使い方: kolvane.exe [フォルダ]"},
        {L"-h", L"使い方: kolvane.exe [フォルダ]"},
        {L"--version", L"kolvane "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.argument));
        // Built anew for each case because CreateProcessW may write into the command line it is
        // given, so it needs a buffer of its own. The quotes keep a program path with spaces in
        // one piece.
        std::wstring command = L"\"" + programPath() + L"\" " + c.argument;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &process));
        // Carries the process id into the window callback and the findings back out, since a
        // captureless lambda gets nothing but the LPARAM.
        struct Found {
            DWORD process;
            HWND box = nullptr;
            bool window = false;
        } found{process.dwProcessId};
        // The 50 ms wait on the process is also the pause between looks. The loop ends when the
        // box is found, when the process exits, or after 200 tries, about 10 seconds.
        for (int tries = 0; !found.box && tries < 200 && WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT;
             ++tries) {
            EnumWindows(
                [](HWND window, LPARAM data) -> BOOL {
                    auto* found = reinterpret_cast<Found*>(data);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(window, &owner);
                    if (owner != found->process || !IsWindowVisible(window))
                        return TRUE;
                    // This control marks the program's own window, which must not appear; a
                    // visible dialog with an OK button counts as the box. The enumeration goes on
                    // after either, so one pass can notice both.
                    if (GetDlgItem(window, IDC_BLINE0 + 5))
                        found->window = true;
                    else if (className(window) == L"#32770" && GetDlgItem(window, IDOK))
                        found->box = window;
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&found));
        }
        ASSERT_TRUE(found.box) << "no box";
        EXPECT_FALSE(found.window);
        EXPECT_EQ(windowText(found.box), L"こるばーね");
        EXPECT_FALSE(GetDlgItem(found.box, IDCANCEL));
        // The message text is the box's static control 0xFFFF, asked with WM_GETTEXT across processes.
        wchar_t text[4096] = {};
        SendMessageW(GetDlgItem(found.box, 0xFFFF), WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text));
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" check.
        EXPECT_EQ(std::wstring(text).rfind(c.start, 0), 0u) << utf8(text);

        // Posted rather than sent, so the test does not wait inside the other process while the
        // box closes.
        PostMessageW(found.box, WM_COMMAND, IDOK, 0);
        DWORD exitCode = 1;
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
        // A program still running after the wait is ended so that it does not outlive the test.
        // Its code is then STILL_ACTIVE, or stays at the initial 1 if it could not be read, and
        // the check below fails either way.
        if (!GetExitCodeProcess(process.hProcess, &exitCode) || exitCode == STILL_ACTIVE)
            TerminateProcess(process.hProcess, 1);
        EXPECT_EQ(exitCode, 0u);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

} // namespace
} // namespace kolvane::test
