#include "platform/files/NameCase.h"

#include "platform/files/windows/WideText.h"
#include "platform/text/AsciiCase.h"

#include <windows.h>

#include <array>

namespace kolvane {

const bool NameCase::kFoldsBeyondAscii = true;

namespace {

using UpperTable = std::array<wchar_t, 0x10000>;

bool isSurrogate(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The system's uppercase of every UTF-16 unit, asked once: a table, so that a
// name costs no call but its two conversions. LCMapStringEx's invariant
// uppercase, one unit for one, is the mapping CompareStringOrdinal's ignore
// case compares by (checked unit by unit in the tests); surrogates map to
// themselves, as NTFS's table has them.
// https://learn.microsoft.com/windows/win32/api/stringapiset/nf-stringapiset-comparestringordinal
// https://learn.microsoft.com/windows/win32/api/winnls/nf-winnls-lcmapstringex
const UpperTable& upperTable()
{
    static const UpperTable table = [] {
        UpperTable units{};
        for (unsigned u = 0; u < units.size(); ++u)
            units[u] = static_cast<wchar_t>(u == 0 || isSurrogate(u) ? L' ' : u);
        UpperTable upper{};
        const int length = static_cast<int>(units.size());
        const bool whole = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, units.data(), length, upper.data(),
                                         length, nullptr, nullptr, 0)
            == length;
        for (unsigned u = 0; u < units.size(); ++u) {
            if (u == 0 || isSurrogate(u)) {
                upper[u] = static_cast<wchar_t>(u);
            } else if (!whole) {
                // One unit at a time; a unit that does not map to one unit stays.
                wchar_t one = 0;
                if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &units[u], 1, &one, 1, nullptr, nullptr, 0)
                    != 1)
                    one = units[u];
                upper[u] = one;
            }
        }
        return upper;
    }();
    return table;
}

std::string asciiFolded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = AsciiCase::lower(c);
    return folded;
}

} // namespace

std::string NameCase::fold(std::string_view name)
{
    std::wstring wide;
    if (!foldsBeyondAscii(name) || !WideText::toWide(name, wide))
        return asciiFolded(name);
    const UpperTable& upper = upperTable();
    // ASCII stays ASCII, folded as an all-ASCII name is: the list's match
    // relies on that.
    for (wchar_t& unit : wide) {
        const wchar_t mapped = unit < 0x80 ? unit : upper[static_cast<unsigned>(unit)];
        if (mapped < 0x80)
            unit = static_cast<wchar_t>(AsciiCase::lower(static_cast<unsigned char>(mapped)));
        else
            unit = mapped;
    }
    std::string folded;
    // Cannot fail: the units are valid UTF-16, surrogates as they came.
    WideText::toUtf8(wide, folded);
    return folded;
}

bool NameCase::equal(std::string_view a, std::string_view b)
{
    if (!foldsBeyondAscii(a) && !foldsBeyondAscii(b))
        return AsciiCase::equal(a, b);
    std::wstring wideA;
    std::wstring wideB;
    if (!WideText::toWide(a, wideA) || !WideText::toWide(b, wideB))
        return AsciiCase::equal(a, b);
    return CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                static_cast<int>(wideB.size()), TRUE)
        == CSTR_EQUAL;
}

} // namespace kolvane
