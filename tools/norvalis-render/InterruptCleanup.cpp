/*
 * A detached thread waits on the pipe for a signal's number, then runs the step kept in the shared
 * state, tells the user and leaves with _exit. The step can be set or replaced at any time, before
 * or after install(), since the state is made on first use and the mutex orders the two threads.
 */
#include "InterruptCleanup.h"

#include "core/SignalPipe.h"
#include "tools/ToolMessages.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Never destroyed: the thread may use them while the process exits.
struct Cleanup
{
    std::mutex mutex;
    std::function<void()> step;
    SignalPipe *pipe = nullptr;
};

Cleanup &cleanup()
{
    static Cleanup *const instance = new Cleanup;
    return *instance;
}

const char *signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "SIGHUP";
    }
}

// The signal's number, once one has come.
int awaitSignal(int readEnd)
{
    // A read that yields no byte goes on to poll, which waits without a time limit. EINTR starts
    // another round; any other poll error gives 0, which ends the thread and leaves the process
    // running.
    pollfd wanted{readEnd, POLLIN, 0};
    for (;;) {
        unsigned char number = 0;
        if (::read(readEnd, &number, 1) == 1)
            return number;
        if (::poll(&wanted, 1, -1) < 0 && errno != EINTR)
            return 0;
    }
}

void endOnSignal(int readEnd)
{
    const int number = awaitSignal(readEnd);
    if (number == 0)
        return;
    Cleanup &state = cleanup();
    // Held until _exit, so no other thread can replace the step while it runs. The step must not
    // call setStep() itself: it would wait for its own lock.
    state.mutex.lock();
    if (state.step)
        state.step();
    tellError(QStringLiteral("norvalis-render: прервано сигналом %1.").arg(QLatin1String(signalName(number))));
    // _exit flushes no stdio buffers. SIGINT, number 2, then gives status 130.
    std::fflush(stderr);
    ::_exit(128 + number);
}

} // namespace

void InterruptCleanup::install()
{
    Cleanup &state = cleanup();
    if (state.pipe)
        return;
    state.pipe = new SignalPipe({SIGINT, SIGTERM, SIGHUP}, SignalPipe::Options{false, true});
    if (state.pipe->isOpen())
        std::thread(endOnSignal, state.pipe->readEnd()).detach();
}

void InterruptCleanup::setStep(std::function<void()> step)
{
    Cleanup &state = cleanup();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.step = std::move(step);
}
