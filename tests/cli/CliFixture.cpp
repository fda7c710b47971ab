/*
 * Runs the built kolvane-pack as a child process under chosen conditions and hands back its exit
 * status and both streams. startPack prepares streams, arguments and environment before forking,
 * and waitPack reaps the child before it reads the streams, so a test can act in between; runPack
 * does both at once. FileGate serves that gap: it stops a process at an open or read of one file
 * through fanotify until the test releases it. The small file helpers write inputs, read results
 * and record a folder's state for comparison.
 */
#include "tests/cli/CliFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kolvane::test {

// Replaces what the file held before; the bytes go out as given, with no translation of line
// endings.
void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a failure that shows up only then is still caught by the
    // check below.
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
    // An empty file makes this insertion set the failbit of bytes, but str() still returns the
    // empty string, so empty files read back correctly.
    bytes << file.rdbuf();
    return bytes.str();
}

// The kind is part of each value, so a file replaced by a folder or a link shows up as a
// difference. Times and permissions are not recorded.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        // Looks at the entry itself rather than at what a link points to; otherwise the link
        // branch below would never be taken.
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

// Reads until end of file or an error other than EINTR, and returns what it has by then. On a
// non-blocking descriptor, having nothing more to read ends it too, which drainTerminal relies on.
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
    // mkstemp overwrites the X's in place, so it needs a writable string, and the same string then
    // holds the real name for unlink.
    std::string pattern = (fs::temp_directory_path() / "kolvane-cli-stream-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error(std::string("mkstemp: ") + std::strerror(errno));
    // The data lives on until the last descriptor is closed, so nothing stays in the temporary
    // folder even if the test dies.
    unlink(pattern.c_str());
    return fd;
}

std::string rewindAndDrain(int fd)
{
    // The child inherited this open file and shares its offset, which its writes have moved to the
    // end. Without the seek the drain would return nothing.
    lseek(fd, 0, SEEK_SET);
    std::string bytes = drain(fd);
    close(fd);
    return bytes;
}

} // namespace

namespace {

// A pseudo-terminal: the side the test reads, and the name of the side the child writes.
int openTerminal(std::string& name)
{
    // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
    const int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0)
        throw std::runtime_error(std::string("pseudo-terminal: ") + std::strerror(errno));
    // ptsname returns a buffer that a later call may overwrite, so the name is copied at once.
    name = ptsname(fd);
    return fd;
}

// Takes over fd and closes it. It is meant for a child that has ended, when no more output is to
// come.
std::string drainTerminal(int fd)
{
    // Whatever the child wrote is buffered; non-blocking, so an empty terminal ends the read.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string bytes = drain(fd);
    close(fd);
    return bytes;
}

} // namespace

namespace {

// This process's environment with the run's defaults and overrides in place.
std::vector<std::string> environmentFor(const RunOptions& options)
{
    // A nullopt means that the variable is removed. LC_ALL and LC_MESSAGES go because they take
    // precedence over LANG and would let the tester's own locale decide the language.
    std::map<std::string, std::optional<std::string>> changed{
        {"LANG", "ja_JP.UTF-8"}, {"TERM", "xterm"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}};
    for (const auto& [name, value] : options.environment)
        changed[name] = value;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Inherited entries for the names in changed are dropped here and added again below if
        // they have a value, so no name appears twice.
        if (!changed.contains(text.substr(0, text.find('='))))
            environment.push_back(text);
    }
    for (const auto& [name, value] : changed) {
        if (value)
            environment.push_back(name + "=" + *value);
    }
    return environment;
}

} // namespace

RunningPack startPack(const std::vector<std::string>& arguments, const RunOptions& options)
{
    const std::string program = KOLVANE_PACK_PATH;
    std::vector<std::string> line{program};
    line.insert(line.end(), arguments.begin(), arguments.end());
    // These pointers reach into the strings of line, which must not change from here until execve;
    // the same holds for envp and environment.
    std::vector<char*> argv;
    for (std::string& argument : line)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = environmentFor(options);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    RunningPack pack;
    std::string outTerminal;
    std::string errTerminal;
    int pipeWrite = -1;
    // The first option that applies wins: terminal, closed pipe, path, then a scratch file. The
    // child chooses in the same order below, and the two have to stay in step.
    if (options.outputToTerminal) {
        pack.outFd = openTerminal(outTerminal);
        pack.outTerminal = true;
    } else if (options.outputPipeClosed) {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        // With the read end closed before the fork, no process has one, so the child's first write
        // fails with EPIPE or raises SIGPIPE.
        close(fds[0]);
        pipeWrite = fds[1];
    } else if (options.outputPath.empty()) {
        pack.outFd = scratchFile();
    }
    if (options.errorToTerminal) {
        pack.errFd = openTerminal(errTerminal);
        pack.errTerminal = true;
    } else {
        pack.errFd = scratchFile();
    }

    pack.pid = fork();
    if (pack.pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pack.pid == 0) {
        // Reading standard input gives end of file at once, so a run cannot hang waiting for the
        // tester's keyboard.
        const int in = open("/dev/null", O_RDONLY);
        int out = pack.outFd;
        if (options.outputToTerminal)
            out = open(outTerminal.c_str(), O_RDWR | O_NOCTTY);
        else if (options.outputPipeClosed)
            out = pipeWrite;
        else if (!options.outputPath.empty())
            out = open(options.outputPath.c_str(), O_WRONLY);
        const int err = options.errorToTerminal ? open(errTerminal.c_str(), O_RDWR | O_NOCTTY) : pack.errFd;
        // 126 marks a failed setup and 127 a failed execve, apart from the statuses 0 to 3 the
        // tests expect of the program. _exit is used so that the child does not flush output
        // buffers copied from the test.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        // Comes after the opens, so a relative outputPath is resolved from the test's folder. A
        // relative program path would be looked up from the new one.
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0)
            _exit(126);
        // The dispositions a shell gives: the program itself must catch what it needs.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ})
            std::signal(signal, SIG_DFL);
        if (options.openFileLimit) {
            // The limit counts from the program's own three streams up.
            for (int fd = 3; fd < 1024; ++fd)
                close(fd);
            // The limit is one above the highest number a descriptor may have: 6 leaves 3, 4 and 5
            // beside the three streams. The hard limit is lowered too, so an unprivileged program
            // cannot raise it again.
            const rlimit limit{*options.openFileLimit, *options.openFileLimit};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                _exit(126);
        }
        if (options.fileSizeLimit) {
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(126);
        }
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (pipeWrite >= 0)
        close(pipeWrite);
    return pack;
}

// To be called once per started run, since draining closes the descriptors.
RunResult waitPack(RunningPack& pack)
{
    int status = 0;
    while (waitpid(pack.pid, &status, 0) < 0 && errno == EINTR) {
    }
    RunResult result;
    // A child ended by a signal has no exit status and is reported as -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // outFd stays -1 when output went to a path or a closed pipe; result.out is then empty.
    if (pack.outFd >= 0)
        result.out = pack.outTerminal ? drainTerminal(pack.outFd) : rewindAndDrain(pack.outFd);
    result.err = pack.errTerminal ? drainTerminal(pack.errFd) : rewindAndDrain(pack.errFd);
    pack.pid = -1;
    return result;
}

RunResult runPack(const std::vector<std::string>& arguments, const RunOptions& options)
{
    RunningPack pack = startPack(arguments, options);
    return waitPack(pack);
}

FileGate::FileGate(const fs::path& file, Hold hold)
{
    // Permission events, which hold the other process until they are answered, need the
    // FAN_CLASS_CONTENT class. A refusal here leaves fd_ at -1 instead of throwing, so the test
    // can ask available() and decide.
    fd_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    const std::uint64_t mask = hold == Hold::Open ? FAN_OPEN_PERM : FAN_ACCESS_PERM;
    if (fanotify_mark(fd_, FAN_MARK_ADD, mask, AT_FDCWD, file.c_str()) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileGate::~FileGate()
{
    close();
}

void FileGate::close()
{
    // The answer is written through fd_, so it has to go out before that descriptor is closed.
    release();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool FileGate::waitHeld(pid_t pid, int& status)
{
    // The pidfd becomes readable when the process ends, which lets one poll wait for either
    // outcome. If the call fails, exited is negative and only the gate is polled.
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {exited, POLLIN, 0}};
        if (poll(fds, exited >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        // Checked before the exit, so a held access is reported first if both are ready.
        if (fds[0].revents & POLLIN) {
            fanotify_event_metadata event {};
            if (read(fd_, &event, sizeof event) != static_cast<ssize_t>(sizeof event))
                throw std::runtime_error("fanotify read");
            if (event.pid != pid) {
                // Someone else's access (the test's own, say): let it pass at once.
                const fanotify_response allow{event.fd, FAN_ALLOW};
                [[maybe_unused]] const ssize_t put = write(fd_, &allow, sizeof allow);
                ::close(event.fd);
                continue;
            }
            // Kept open until release(), which needs it to name the event. Release one held access
            // before waiting for the next, or this value is overwritten.
            held_ = event.fd;
            if (exited >= 0)
                ::close(exited);
            return true;
        }
        if (exited >= 0 && (fds[1].revents & POLLIN)) {
            // The child is reaped here, so the caller must not wait for the same pid again.
            waitpid(pid, &status, 0);
            ::close(exited);
            return false;
        }
    }
}

void FileGate::release()
{
    if (held_ < 0)
        return;
    // The kernel matches the answer to the event by this descriptor number, so the write comes
    // before the close.
    const fanotify_response allow{held_, FAN_ALLOW};
    [[maybe_unused]] const ssize_t put = write(fd_, &allow, sizeof allow);
    ::close(held_);
    held_ = -1;
}

} // namespace kolvane::test
