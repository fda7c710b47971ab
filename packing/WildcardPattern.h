#pragma once

#include <string>
#include <string_view>

namespace kolvane {

// A file-name wildcard of the list rules, matched the same way on every
// platform: `*` stands for any run of characters (none included), `?` for
// exactly one character (a UTF-8 sequence, or one
// byte that is not part of one), and every other byte for itself with ASCII letter case
// ignored. No other character is special (no brackets, no escapes).
class WildcardPattern {
public:
    explicit WildcardPattern(std::string pattern);

    const std::string& text() const { return pattern_; }
    // Whether the whole of name matches the whole pattern.
    bool matches(std::string_view name) const;

private:
    std::string pattern_;
    // A pattern of one leading `*` and a literal (as "*.txt"): matched by its
    // tail alone, the listing's common case.
    bool starThenLiteral_ = false;
};

} // namespace kolvane
