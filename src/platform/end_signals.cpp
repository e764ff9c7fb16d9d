#include "platform/end_signals.h"

#include "platform/logger.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace vellory {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Written by the handler, read on the main thread.
int g_pipe[2] = {-1, -1};

extern "C" void noteEndSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

struct Hearing
{
    QPointer<QSocketNotifier> notifier;
    std::function<void(int)> end;
};

Hearing &hearing()
{
    static Hearing heard;
    return heard;
}

void hearEndSignals(bool heard)
{
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    if (heard) {
        action.sa_handler = noteEndSignal;
        // The same signal again before the main thread has read the first ends the process.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
    } else {
        action.sa_handler = SIG_DFL;
    }
    for (int signal : kEndSignals)
        ::sigaction(signal, &action, nullptr);
}

void readEndSignals()
{
    int first = 0;
    unsigned char number = 0;
    while (::read(g_pipe[0], &number, 1) == 1)
        if (first == 0)
            first = number;
    if (first == 0)
        return;
    // The end under way is the answer; another signal ends the process as asked.
    hearEndSignals(false);
    if (hearing().end)
        hearing().end(first);
}

} // namespace

void onEndSignals(std::function<void(int signal)> end)
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        appLogger().error("Could not listen for the session's end: %{public}s", QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    Hearing &heard = hearing();
    heard.end = std::move(end);
    if (!heard.notifier) {
        heard.notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(heard.notifier, &QSocketNotifier::activated, heard.notifier, [] { readEndSignals(); });
    }
    hearEndSignals(true);
}

} // namespace vellory
