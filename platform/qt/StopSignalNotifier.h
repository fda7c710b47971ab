#pragma once

#include <QObject>

class QSocketNotifier;

namespace kolvane {

// Turns the signals that end a program from outside (SIGINT, SIGTERM, SIGHUP:
// a closed terminal or a logout, SIGQUIT, SIGPIPE) into a request to stop:
// stopRequested is emitted from the event loop, and received() can be asked at
// any moment, also where no event runs (in the middle of reading a file).
// One per process; the signals keep being caught after it is gone.
class StopSignalNotifier : public QObject {
    Q_OBJECT

public:
    explicit StopSignalNotifier(QObject* parent = nullptr);
    ~StopSignalNotifier() override;

    // Installs the handlers; false when one cannot be installed.
    bool install();
    // The first stop signal received, 0 while none has arrived.
    static int received();

signals:
    void stopRequested(int signal);

private:
    void onReadable();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kolvane
