/*
 * Carries a signal from its handler to the Qt event loop through a non-blocking pipe. The handler
 * records the first signal and writes one byte; the socket notifier on the read end then drains
 * the pipe and emits the recorded number. The pipe and the record are process-wide, so they
 * outlive the object.
 */
#include "platform/qt/StopSignalNotifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <fcntl.h>
#include <unistd.h>

namespace kolvane {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;
// Written by the handler, read in the event loop: the self-pipe.
int wakeWrite = -1;
int wakeRead = -1;

extern "C" void onStopSignal(int signal)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    if (receivedSignal == 0)
        receivedSignal = signal;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (wakeWrite >= 0)
        [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
    errno = saved;
}

} // namespace

StopSignalNotifier::StopSignalNotifier(QObject* parent) : QObject(parent)
{
}

StopSignalNotifier::~StopSignalNotifier() = default;

bool StopSignalNotifier::install()
{
    if (wakeRead < 0) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
    notifier_ = new QSocketNotifier(wakeRead, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { onReadable(); });

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        if (::sigaction(signal, &action, nullptr) != 0)
            return false;
    }
    // A signal that came before the notifier existed is told too.
    if (receivedSignal != 0)
        [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, "", 1);
    return true;
}

int StopSignalNotifier::received()
{
    return receivedSignal;
}

void StopSignalNotifier::onReadable()
{
    unsigned char bytes[64];
    // Reads until the pipe is empty, since leftover bytes would activate the notifier again;
    // signals queued together give one emission.
    while (::read(wakeRead, bytes, sizeof bytes) > 0) {
    }
    if (receivedSignal != 0)
        emit stopRequested(receivedSignal);
}

} // namespace kolvane
