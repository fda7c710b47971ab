#include "packing/WildcardPattern.h"

#include "platform/files/NameCase.h"
#include "platform/text/AsciiCase.h"

namespace kolvane {

namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of the character that starts at index: a UTF-8 sequence with its
// continuation bytes, or one byte.
std::size_t characterLength(std::string_view text, std::size_t index)
{
    std::size_t end = index + 1;
    while (end < text.size() && isContinuation(text[end]))
        ++end;
    return end - index;
}

} // namespace

WildcardPattern::WildcardPattern(std::string_view pattern)
    : pattern_(NameCase::fold(pattern)),
      starThenLiteral_(pattern_.starts_with('*') && pattern_.find_first_of("*?", 1) == std::string::npos)
{
}

bool WildcardPattern::matches(std::string_view name) const
{
    if (starThenLiteral_) {
        // Folding goes character by character and keeps ASCII ASCII, so an
        // ASCII tail as long as the literal decides alone: a name such as
        // "メモ.txt" is told without folding it.
        const std::size_t length = pattern_.size() - 1;
        if (name.size() >= length && !NameCase::foldsBeyondAscii(name.substr(name.size() - length)))
            return matchesFolded(name);
    }
    return NameCase::foldsBeyondAscii(name) ? matchesFolded(NameCase::fold(name)) : matchesFolded(name);
}

// name is folded, or needs no more than ASCII folding.
bool WildcardPattern::matchesFolded(std::string_view name) const
{
    if (starThenLiteral_) {
        const std::string_view literal = std::string_view(pattern_).substr(1);
        if (name.size() < literal.size())
            return false;
        const std::string_view tail = name.substr(name.size() - literal.size());
        for (std::size_t i = 0; i < literal.size(); ++i) {
            if (AsciiCase::lower(literal[i]) != AsciiCase::lower(tail[i]))
                return false;
        }
        return true;
    }
    // Greedy with one back-track point: on a mismatch, let the last `*` take one
    // more byte. Linear in practice, at worst pattern × name, never exponential.
    const std::string_view pattern = pattern_;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string_view::npos; // pattern index just past the last `*`
    std::size_t starName = 0;                    // name index that `*` has reached
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = ++p;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterLength(name, n);
        } else if (p < pattern.size() && AsciiCase::lower(pattern[p]) == AsciiCase::lower(name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace kolvane
