#include "platform/qt/StartupFailure.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace kolvane {

namespace {

struct Held {
    QtMsgType type;
    QString text;
};

// One guard at a time, before the event loop: no other thread logs yet.
std::string failureLine;
std::vector<Held> held;
QtMessageHandler previous = nullptr;

void guarded(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtFatalMsg) {
        held.push_back({type, text});
        return;
    }
    std::fputs(failureLine.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // Not exit(): the application object is half made, and nothing is written yet.
    std::_Exit(1);
}

} // namespace

StartupFailure::StartupFailure(std::string line)
{
    failureLine = std::move(line);
    previous = qInstallMessageHandler(guarded);
}

StartupFailure::~StartupFailure()
{
    qInstallMessageHandler(previous);
    for (const Held& message : held) {
        if (previous != nullptr)
            previous(message.type, QMessageLogContext(), message.text);
        else
            std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
    }
    held.clear();
}

} // namespace kolvane
