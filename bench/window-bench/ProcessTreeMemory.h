#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

// The peak memory of this process and all its descendants (the web engine's
// processes), their proportional set sizes summed, sampled every 50 ms on a thread of its own so that the
// sampling never holds up the window.
class ProcessTreeMemory
{
public:
    ProcessTreeMemory() = default;
    ~ProcessTreeMemory() { stop(); }
    ProcessTreeMemory(const ProcessTreeMemory &) = delete;
    ProcessTreeMemory &operator=(const ProcessTreeMemory &) = delete;

    // Starts sampling; the memory now, in bytes.
    qint64 start();
    // Stops sampling; the peak since start() in bytes.
    qint64 stop();
    // The memory of the process tree now, in bytes (a page shared between
    // processes counts once, in shares).
    static qint64 residentBytes();

private:
    std::atomic<bool> m_sampling{false};
    std::atomic<qint64> m_peak{0};
    std::thread m_sampler;
};
