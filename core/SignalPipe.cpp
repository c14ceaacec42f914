/*
 * Forwards chosen signals into a pipe whose read end belongs to the object. The write end and the
 * replaced handlers are file-wide, since a plain signal handler receives nothing but the number.
 * The pipe is made before the handlers go in, and the old handlers return before it is closed.
 */
#include "core/SignalPipe.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

// The pipe's write end, for the handler; -1 while no object exists.
int g_writeEnd = -1;

struct SavedHandler
{
    int signalNumber;
    struct sigaction action;
};
std::vector<SavedHandler> g_saved;

extern "C" void writeSignalNumber(int signalNumber)
{
    // write() may change errno, which the interrupted code may be about to examine.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds requests enough: this one may be lost.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &number, 1);
    errno = savedErrno;
}

} // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signalNumbers, Options options)
{
    // A second object stays without a pipe, and its destructor then leaves the first one's
    // handlers alone.
    if (g_writeEnd >= 0)
        return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    g_writeEnd = ends[1];
    for (const int signalNumber : signalNumbers) {
        SavedHandler saved{signalNumber, {}};
        // Given no new action, sigaction() just reports the current one.
        if (::sigaction(signalNumber, nullptr, &saved.action) != 0)
            continue;
        if (options.keepIgnored && saved.action.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = &writeSignalNumber;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | (options.once ? SA_RESETHAND : 0);
        if (::sigaction(signalNumber, &action, nullptr) == 0)
            g_saved.push_back(saved);
    }
}

SignalPipe::~SignalPipe()
{
    if (m_readEnd < 0)
        return;
    for (const SavedHandler &saved : g_saved)
        ::sigaction(saved.signalNumber, &saved.action, nullptr);
    g_saved.clear();
    ::close(m_readEnd);
    ::close(g_writeEnd);
    g_writeEnd = -1;
}
