#include "cli/CliArguments.h"
#include "cli/CliPacker.h"
#include "platform/files/FileSizeSignal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using kolvane::CliPacker;
    if (!kolvane::FileSizeSignal::ignore()) {
        std::fprintf(stderr, "kolvane-pack: cannot ignore SIGXFSZ: %s\n", std::strerror(errno));
        return CliPacker::kFailed;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int status = CliPacker::run(kolvane::CliArguments::parse(arguments), stdout, stderr);

    // A message or a list that never reached its reader is a write failure too.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "kolvane-pack: standard output: %s\n",
                     error != 0 ? std::strerror(error) : "write error");
        if (status == CliPacker::kDone)
            status = CliPacker::kFailed;
    }
    return status;
}
