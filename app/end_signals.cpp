/*
 * Carries a signal into the event loop through a pipe: the interrupt handler gets the write end,
 * and a notifier on the read end calls received_.
 */
#include "app/end_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/error.h"
#include "export/interrupt_cleanup.h"

EndSignals::EndSignals(std::function<void(int signal)> received, QObject* parent)
    : QObject(parent), received_(std::move(received))
{
    // The drain loop below relies on O_NONBLOCK: without it, read would block the event loop once
    // the pipe is empty. O_CLOEXEC keeps both ends out of programs started by exec.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw yabane::Error({"シグナルを受ける準備ができません", "cannot prepare to receive signals"},
                            std::strerror(errno));
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[64];
        while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
        }
        if (const int signal = yabane::interrupt_cleanup::take())
            received_(signal);
    });
    yabane::interrupt_cleanup::deferTo(pipe_[1]);
}

EndSignals::~EndSignals()
{
    // The handler writes no more before the pipe closes; signals are still only remembered.
    yabane::interrupt_cleanup::deferTo(-1);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}
