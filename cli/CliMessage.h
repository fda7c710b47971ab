#pragma once

#include <cstdio>
#include <string_view>

namespace kolvane {

// How kolvane-pack prints the core's messages.
class CliMessage {
public:
    static constexpr std::string_view kPrefix = "kolvane-pack: ";

    // Prints text, a line at a time. On standard error (prefixed) each line
    // starts with kPrefix, so that every one can be told from other programs' output.
    static void print(std::FILE* stream, std::string_view text, bool prefixed);
};

} // namespace kolvane
