#pragma once

#include <functional>

// Ends the process on SIGINT, SIGTERM or SIGHUP with status 128 + the
// signal's number, as a shell reports a command a signal has ended, once the
// clean-up step set here has run (the removal of what was unpacked). The
// system's handler only writes the signal's number into a pipe; a thread of
// its own reads it and runs the step, which may therefore do whatever a
// thread may. A signal ignored when the program started stays ignored.
class InterruptCleanup
{
public:
    // Once, at the start of main.
    static void install();
    // The step to run before the process ends; an empty one clears it. Waits
    // while a step is running: the process ends there.
    static void setStep(std::function<void()> step);
};
