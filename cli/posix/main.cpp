#include "cli/CliArguments.h"
#include "cli/CliMessage.h"
#include "cli/CliPacker.h"
#include "cli/CliTexts.h"
#include "cli/UserLanguage.h"
#include "platform/files/FileSizeSignal.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The system's own text for a reason the program has no words of its own for
// comes in the user's language where the system has it (strerror follows
// LC_MESSAGES), but only in a UTF-8 locale: every other text printed is UTF-8.
void useTheSystemsLanguage()
{
    if (std::setlocale(LC_CTYPE, "") == nullptr || std::string_view(nl_langinfo(CODESET)) != "UTF-8") {
        std::setlocale(LC_CTYPE, "C");
        return;
    }
    std::setlocale(LC_MESSAGES, "");
    // The system reads its translations on first use: now, while a file can
    // still be opened, not once a limit on open files is what went wrong.
    static_cast<void>(std::strerror(EMFILE));
}

// Names listed to a terminal are shown escaped; a progress line is drawn on a
// terminal that can draw one (not TERM=dumb).
kolvane::CliPacker::Terminals terminalsOf(std::FILE* out, std::FILE* err)
{
    const char* term = std::getenv("TERM");
    const bool dumb = term != nullptr && std::string_view(term) == "dumb";
    return {isatty(fileno(out)) == 1, isatty(fileno(err)) == 1 && !dumb};
}

} // namespace

int main(int argc, char** argv)
{
    using kolvane::CliPacker;
    useTheSystemsLanguage();
    const kolvane::Language language = kolvane::UserLanguage::current();
    if (!kolvane::FileSizeSignal::ignore()) {
        kolvane::CliMessage::print(stderr, kolvane::CliTexts(language).signalsUnavailable(std::strerror(errno)), true);
        return CliPacker::kFailed;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const kolvane::CliRequest request = kolvane::CliArguments::parse(arguments);
    const int status = CliPacker::run(request, stdout, stderr, terminalsOf(stdout, stderr), language);
    return CliPacker::finishOutput(status, request.mode, stdout, stderr, language);
}
