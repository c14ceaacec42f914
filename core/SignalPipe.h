#pragma once

#include <initializer_list>

// Turns signals into bytes of a pipe. The system's handler only writes the
// signal's number into the pipe, all that a handler may safely do; whoever
// reads the pipe (an event loop, a thread of its own) does the work. Both ends
// are non-blocking. One object at a time; the handlers in place before come
// back when it is destroyed.
class SignalPipe
{
public:
    struct Options
    {
        // Caught once: a second signal of the kind has the system's default effect.
        bool once = false;
        // A signal ignored when the object is made (nohup, a background job) stays ignored.
        bool keepIgnored = false;
    };

    SignalPipe(std::initializer_list<int> signalNumbers, Options options);
    ~SignalPipe();
    SignalPipe(const SignalPipe &) = delete;
    SignalPipe &operator=(const SignalPipe &) = delete;

    // Whether the pipe could be made and the handlers are in place.
    bool isOpen() const { return m_readEnd >= 0; }
    // Where the signals' numbers arrive, one byte each.
    int readEnd() const { return m_readEnd; }

private:
    int m_readEnd = -1;
};
