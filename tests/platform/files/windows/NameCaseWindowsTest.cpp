// Names fold as NTFS folds them: every UTF-16 unit through the system's
// uppercase table, checked against CompareStringOrdinal's ignore case.
#include "platform/files/NameCase.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace kolvane {
namespace {

std::string utf8Of(wchar_t unit)
{
    std::string text;
    const int length = WideCharToMultiByte(CP_UTF8, 0, &unit, 1, nullptr, 0, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, &unit, 1, text.data(), length, nullptr, nullptr);
    return text;
}

TEST(NameCaseWindows, FoldsTheLettersNtfsFoldsAndNoOthers)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
        const char* folded; // NameCase::fold of a and, when same, of b
    };
    const Case cases[] = {
        {"alldata.TXT", "ALLDATA.txt", true, "alldata.txt"},
        {"\xef\xbd\x94\xef\xbd\x98\xef\xbd\x94", "\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4", true,
         "\xef\xbc\xb4\xef\xbc\xb8\xef\xbc\xb4"}, // ｔｘｔ, ＴＸＴ
        {"\xe3\x83\xa1\xe3\x83\xa2.\xef\xbc\xb4XT", "\xe3\x83\xa1\xe3\x83\xa2.\xef\xbd\x94xt", true,
         "\xe3\x83\xa1\xe3\x83\xa2.\xef\xbc\xb4xt"}, // メモ.ＴXT, メモ.ｔxt
        {"\xce\xb1\xce\xb2\xce\xb3", "\xce\x91\xce\x92\xce\x93", true, "\xce\x91\xce\x92\xce\x93"}, // αβγ, ΑΒΓ
        {"\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb", "\xd0\xa4\xd0\x90\xd0\x99\xd0\x9b", true,
         "\xd0\xa4\xd0\x90\xd0\x99\xd0\x9b"}, // файл, ФАЙЛ
        {"caf\xc3\xa9", "CAF\xc3\x89", true, "caf\xc3\x89"}, // café, CAFÉ
        {"stra\xc3\x9f" "e", "STRASSE", false, "stra\xc3\x9f" "e"}, // ß is no SS
        {"\xc3\x9f", "\xe1\xba\x9e", false, "\xc3\x9f"},              // nor ẞ
        {"\xef\xbd\x94xt", "txt", false, "\xef\xbc\xb4xt"},           // full-width is not ASCII
        {"\xe2\x84\xaa", "k", false, "\xe2\x84\xaa"},                  // the Kelvin sign is no k
        {"\xf0\x90\x90\xa8", "\xf0\x90\x90\x80", false, "\xf0\x90\x90\xa8"}, // a surrogate pair stays
        {"\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88", "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88",
         true, "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88"}, // テキスト has no case
        {"A\xff", "a\xff", true, "a\xff"},                          // not UTF-8: ASCII letters only
        {"", "", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameCase::equal(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(NameCase::equal(c.b, c.a), c.same) << c.b << " / " << c.a;
        EXPECT_EQ(NameCase::fold(c.a), c.folded) << c.a;
        EXPECT_EQ(NameCase::fold(c.a) == NameCase::fold(c.b), c.same) << c.a << " / " << c.b;
    }
}

// The fold and CompareStringOrdinal agree on every unit: each folds to a unit
// the system takes for the same, and units as far apart as case pairs sit
// (1, 16, 26, 32, 48, 80 and more) are the same exactly when they fold alike.
TEST(NameCaseWindows, FoldAgreesWithCompareStringOrdinalOnEveryUnit)
{
    std::vector<std::string> folds(0x10000);
    int disagreements = 0;
    for (unsigned u = 1; u < folds.size(); ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const std::string name = utf8Of(static_cast<wchar_t>(u));
        folds[u] = NameCase::fold(name);
        if (!NameCase::equal(name, folds[u]) || NameCase::fold(folds[u]) != folds[u]) {
            ADD_FAILURE() << "unit " << std::hex << u << " folds to " << folds[u];
            if (++disagreements > 10)
                return;
        }
    }
    for (unsigned u = 1; u < folds.size(); ++u) {
        for (const unsigned step : {1u, 2u, 8u, 15u, 16u, 26u, 32u, 37u, 38u, 40u, 48u, 63u, 64u, 74u, 80u, 86u,
                                    100u, 112u, 126u, 128u, 130u, 7264u, 8383u}) {
            const unsigned v = u + step;
            if (folds[u].empty() || v >= folds.size() || folds[v].empty())
                continue;
            const wchar_t a = static_cast<wchar_t>(u);
            const wchar_t b = static_cast<wchar_t>(v);
            const bool system = CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
            if (system != (folds[u] == folds[v])) {
                ADD_FAILURE() << "units " << std::hex << u << " and " << v << ": the system says " << system;
                if (++disagreements > 10)
                    return;
            }
        }
    }
}

} // namespace
} // namespace kolvane
