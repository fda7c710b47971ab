/*
 * Walks the arguments in order and appends each, whole or in its repaired pieces, to one output
 * list.
 */
#include "cli/windows/QuotedOperands.h"

namespace kolvane {

namespace {

void repairInto(const std::string& argument, std::vector<std::string>& out)
{
    const std::size_t quote = argument.find('"');
    if (quote == std::string::npos) {
        out.push_back(argument);
        return;
    }
    // For `a" b" c` this adds `a\`; the loop then finds `b"`, which becomes `b\`, and `c`.
    out.push_back(argument.substr(0, quote) + "\\");
    const std::string rest = argument.substr(quote + 1);
    for (std::size_t start = rest.find_first_not_of(" \t"); start != std::string::npos;
         start = rest.find_first_not_of(" \t", start)) {
        const std::size_t end = rest.find_first_of(" \t", start);
        // A piece may hold a further quote. Each level drops one, so the recursion ends.
        repairInto(rest.substr(start, end - start), out);
        if (end == std::string::npos)
            break;
        start = end;
    }
}

} // namespace

std::vector<std::string> QuotedOperands::repaired(const std::vector<std::string>& arguments)
{
    std::vector<std::string> out;
    for (const std::string& argument : arguments)
        repairInto(argument, out);
    return out;
}

} // namespace kolvane
