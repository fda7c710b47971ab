#pragma once

#include <cstddef>
#include <string_view>

namespace kolvane {

// The program's one ASCII case fold: A-Z to a-z, every other byte (UTF-8 and
// Shift_JIS bytes included) as it is. Inline, since the list's sort and match
// call it for every byte they compare.
class AsciiCase {
public:
    static constexpr unsigned char lower(unsigned char byte)
    {
        return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
    }
    static constexpr char lower(char c)
    {
        return static_cast<char>(lower(static_cast<unsigned char>(c)));
    }
    // Whether a and b are the same bytes once folded.
    static constexpr bool equal(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (lower(a[i]) != lower(b[i]))
                return false;
        }
        return true;
    }
};

} // namespace kolvane
