#pragma once

#include "cli/OutputEncoding.h"

#include <string>
#include <string_view>

namespace kolvane {

// A stream redirected to a file or a pipe on Windows, read in a code page: the
// console's output code page, which cmd's type and Windows PowerShell's pipes
// use, or the ANSI code page when there is no console.
class CodePageEncoding : public OutputEncoding {
public:
    explicit CodePageEncoding(unsigned codePage) : codePage_(codePage) {}

    std::string shown(std::string_view text) const override;
    std::string label() const override { return std::to_string(codePage_); }

    // text in the code page; a character it cannot hold becomes its default
    // character ("?"), never a look-alike (no best fit). False when text is not UTF-8.
    static bool encode(std::string_view text, unsigned codePage, std::string& encoded);
    // The code page that redirected output is read in (GetConsoleOutputCP, or GetACP without a console).
    static unsigned forRedirectedOutput();

private:
    unsigned codePage_;
};

} // namespace kolvane
