#pragma once

// SIGINT, SIGTERM and SIGHUP are handed to the event loop instead of ending the program where it
// stands: the handler only writes to a pipe (export/interrupt_cleanup.h), and the loop then runs
// what the program does with each (asks first when trials would be lost). A failing save's named
// temporaries are still removed when the program then ends by the signal.

#include <QObject>
#include <functional>

class QSocketNotifier;

class EndSignals : public QObject {
    Q_OBJECT
public:
    // received runs in the event loop once for each signal. Throws Error when no pipe can be made.
    explicit EndSignals(std::function<void(int signal)> received, QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_;
    std::function<void(int)> received_;
};
