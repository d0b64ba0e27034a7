/*
 * Turns SIGTERM and SIGHUP into a callback run by the message loop, by way of a pipe that the
 * handler writes and a socket notifier reads.
 */
#include "ui/qt/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>
#include <utility>

namespace tsifromer {

namespace {

int g_signalPipe[2] = {-1, -1};

// Only write is called here, since a signal handler may use only async-signal-safe functions. The
// pipe does not block: when it is full the byte is dropped, and those already waiting still wake
// the loop.
void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void WatchTerminationSignals(QObject* receiver, std::function<void()> ended) {
    if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, receiver);
    QObject::connect(notifier, &QSocketNotifier::activated, receiver, [ended = std::move(ended)] {
        char bytes[16];
        // Emptied before the callback, or the notifier would fire again; signals that arrive
        // together give one call.
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        ended();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace tsifromer
