// The end of the session as the system tells it, by SIGTERM or SIGHUP: written to a pipe by the
// signal handler and read by the message loop, so that the program ends orderly.
#pragma once

#include <QObject>
#include <functional>

namespace tsifromer {

// From then on each termination signal calls `ended` from the message loop, for as long as
// `receiver` lives. Watched once per process; a later call does nothing.
void WatchTerminationSignals(QObject* receiver, std::function<void()> ended);

}  // namespace tsifromer
