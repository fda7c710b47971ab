#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kolvane::test {

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status))
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_directory(status))
            entries[name] = "folder";
        else
            entries[name] = "file: " + readFile(entry.path());
    }
    return entries;
}

namespace {

std::string drain(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            return bytes; // end, or EIO once the terminal's other side is closed
    }
}

// A stream of the child read back after it has ended: a file unlinked at once.
int scratchFile()
{
    std::string pattern = (fs::temp_directory_path() / "kolvane-cli-stream-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error(std::string("mkstemp: ") + std::strerror(errno));
    unlink(pattern.c_str());
    return fd;
}

std::string rewindAndDrain(int fd)
{
    lseek(fd, 0, SEEK_SET);
    std::string bytes = drain(fd);
    close(fd);
    return bytes;
}

} // namespace

RunResult runPack(const std::vector<std::string>& arguments, const RunOptions& options)
{
    const std::string program = KOLVANE_PACK_PATH;
    std::vector<std::string> line{program};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : line)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const int outFd = scratchFile();
    int errFd = -1;
    std::string terminalName;
    if (options.errorToTerminal) {
        errFd = posix_openpt(O_RDWR | O_NOCTTY);
        if (errFd < 0 || grantpt(errFd) != 0 || unlockpt(errFd) != 0)
            throw std::runtime_error(std::string("pseudo-terminal: ") + std::strerror(errno));
        terminalName = ptsname(errFd);
    } else {
        errFd = scratchFile();
    }

    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int err = options.errorToTerminal ? open(terminalName.c_str(), O_RDWR | O_NOCTTY) : errFd;
        if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(outFd, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0)
            _exit(126);
        if (options.fileSizeLimit) {
            // The default disposition, as a shell gives it: the program itself must
            // keep the signal from killing it mid-file.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(126);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    RunResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = rewindAndDrain(outFd);
    if (options.errorToTerminal) {
        // Whatever the child wrote is buffered; non-blocking, so an empty terminal ends the read.
        fcntl(errFd, F_SETFL, fcntl(errFd, F_GETFL) | O_NONBLOCK);
        result.err = drain(errFd);
        close(errFd);
    } else {
        result.err = rewindAndDrain(errFd);
    }
    return result;
}

} // namespace kolvane::test
