#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// A file-name wildcard of the list rules: `*` stands for any run of characters
// (none included), `?` for exactly one character (a UTF-8 sequence, or one byte
// that is not part of one), and every other character for itself with letter
// case ignored: ASCII letters on every platform, and on Windows every letter
// the file system folds (NameCase). No other character is special (no
// brackets, no escapes).
class WildcardPattern {
public:
    explicit WildcardPattern(std::string_view pattern);

    // Whether the whole of name matches the whole pattern.
    bool matches(std::string_view name) const;

private:
    bool matchesFolded(std::string_view name) const;

    std::string pattern_; // NameCase::fold of the pattern
    // A pattern of one leading `*` and a literal (as "*.txt"): matched by its
    // tail alone, the listing's common case.
    bool starThenLiteral_ = false;
};

} // namespace kolvane
