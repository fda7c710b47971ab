/*
 * Cuts a message at its newlines and writes the pieces as separate lines; an empty text still
 * prints one line.
 */
#include "cli/CliMessage.h"

namespace kolvane {

void CliMessage::print(std::FILE* stream, std::string_view text, bool prefixed)
{
    for (;;) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (prefixed)
            std::fwrite(kPrefix.data(), 1, kPrefix.size(), stream);
        std::fwrite(line.data(), 1, line.size(), stream);
        std::fputc('\n', stream);
        // No newline was left, so line already held the whole rest.
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

} // namespace kolvane
