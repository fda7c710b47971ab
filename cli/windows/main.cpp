// kolvane-pack on Windows: wide arguments, UTF-8 inside, and the outcome written
// so that Japanese reads right on a console and, redirected, in the code page
// the reader reads it in (or UTF-8 with --utf8).
#include "cli/CliArguments.h"
#include "cli/CliMessage.h"
#include "cli/CliPacker.h"
#include "cli/CliTexts.h"
#include "cli/UserLanguage.h"
#include "cli/windows/CapturedStream.h"
#include "cli/windows/CodePageEncoding.h"
#include "cli/windows/ConsoleText.h"
#include "cli/windows/QuotedOperands.h"
#include "platform/files/FileSizeSignal.h"
#include "platform/files/FileResult.h"
#include "platform/files/windows/WideText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using kolvane::CliPacker;
using kolvane::CodePageEncoding;
using kolvane::ConsoleText;

// Hands what was captured on to its real stream; false when that fails.
bool handOn(kolvane::CapturedStream& captured, std::FILE* stream, unsigned codePage)
{
    std::string text;
    return captured.contents(text) && ConsoleText::write(stream, text, codePage);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // A card pulled mid-pack or an empty card reader fails the call at hand
    // instead of raising the system's box and waiting on it
    // (learn.microsoft.com/windows/win32/api/errhandlingapi/nf-errhandlingapi-seterrormode).
    SetErrorMode(SEM_FAILCRITICALERRORS);
    // Bytes as written: the line ends are ConsoleText's.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    kolvane::FileSizeSignal::ignore();
    const kolvane::Language language = kolvane::UserLanguage::current();

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument;
        if (!kolvane::WideText::toUtf8(argv[i], argument)) {
            const kolvane::CliTexts texts(language);
            ConsoleText::write(stderr,
                               std::string(kolvane::CliMessage::kPrefix)
                                   + texts.usageError({kolvane::UsageError::Kind::NotUnicode, {}, {}}) + "\n"
                                   + std::string(texts.tryHelp()) + "\n",
                               CodePageEncoding::forRedirectedOutput());
            return CliPacker::kWrongUsage;
        }
        arguments.push_back(std::move(argument));
    }
    const kolvane::CliRequest request = kolvane::CliArguments::parse(kolvane::QuotedOperands::repaired(arguments));
    const unsigned codePage = request.utf8 ? CP_UTF8 : CodePageEncoding::forRedirectedOutput();

    // A console shows every character (WriteConsoleW); a redirected stream what its code page holds.
    const bool outConsole = ConsoleText::isConsole(stdout);
    const bool errConsole = ConsoleText::isConsole(stderr);
    const CodePageEncoding redirected(codePage);
    CliPacker::Terminals terminals{outConsole, false, outConsole ? nullptr : &redirected,
                                   errConsole ? nullptr : &redirected};

    kolvane::CapturedStream out;
    kolvane::CapturedStream err;
    if (out.stream() == nullptr || err.stream() == nullptr) {
        // No temporary file: written straight through, as UTF-8 bytes.
        terminals.outEncoding = nullptr;
        terminals.errEncoding = nullptr;
        const int status = CliPacker::run(request, stdout, stderr, terminals, language);
        if (std::fflush(stdout) == 0 && !std::ferror(stdout))
            return status;
        return CliPacker::reportLost(status, request.mode, kolvane::FileResult::failure(kolvane::FileError::IoError),
                                     false, stderr, language);
    }
    // Names listed to a console are shown escaped. No progress line: what is
    // captured reaches the console only at the end.
    int status = CliPacker::run(request, out.stream(), err.stream(), terminals, language);

    // A message or a list that never reached its reader is a write failure too,
    // told after everything else on standard error, as on POSIX.
    if (!handOn(out, stdout, codePage)) {
        const DWORD error = GetLastError();
        const bool readerGone = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
        status = CliPacker::reportLost(status, request.mode, kolvane::FileResult::failure(static_cast<int>(error)),
                                       readerGone, err.stream(), language);
    }
    handOn(err, stderr, codePage);
    return status;
}
