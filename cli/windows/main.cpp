// kolvane-pack on Windows: wide arguments, UTF-8 inside, and the outcome written
// so that Japanese reads right on a console and byte for byte as on POSIX when
// redirected (UTF-8).
#include "cli/CliArguments.h"
#include "cli/CliPacker.h"
#include "cli/windows/CapturedStream.h"
#include "cli/windows/ConsoleText.h"
#include "platform/files/FileSizeSignal.h"
#include "platform/files/FileResult.h"
#include "platform/files/windows/WideText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kolvane::CliPacker;
using kolvane::ConsoleText;

// Hands what was captured on to its real stream; false when that fails.
bool handOn(kolvane::CapturedStream& captured, std::FILE* stream)
{
    std::string text;
    return captured.contents(text) && ConsoleText::write(stream, text);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // The same bytes as on POSIX: no "\n" to "\r\n" on the way out.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    kolvane::FileSizeSignal::ignore();

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument;
        if (!kolvane::WideText::toUtf8(argv[i], argument)) {
            ConsoleText::write(stderr, "kolvane-pack: an argument is not valid Unicode\n");
            return CliPacker::kWrongUsage;
        }
        arguments.push_back(std::move(argument));
    }
    const kolvane::CliRequest request = kolvane::CliArguments::parse(arguments);

    kolvane::CapturedStream out;
    kolvane::CapturedStream err;
    if (out.stream() == nullptr || err.stream() == nullptr) {
        // No temporary file: write straight through, as UTF-8 bytes.
        int status = CliPacker::run(request, stdout, stderr);
        if (std::fflush(stdout) != 0 && status == CliPacker::kDone)
            status = CliPacker::kFailed;
        return status;
    }
    int status = CliPacker::run(request, out.stream(), err.stream());

    // A message or a list that never reached its reader is a write failure too.
    if (!handOn(out, stdout)) {
        const auto error = static_cast<int>(GetLastError());
        const std::string reason = kolvane::FileResult::failure(error).reason;
        ConsoleText::write(stderr, "kolvane-pack: standard output: " + reason + "\n");
        if (status == CliPacker::kDone)
            status = CliPacker::kFailed;
    }
    handOn(err, stderr);
    return status;
}
