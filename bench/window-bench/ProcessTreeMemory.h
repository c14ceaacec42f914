#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

// The peak resident memory of this process and all its descendants (the web
// engine's processes), sampled every 50 ms on a thread of its own so that the
// sampling never holds up the window.
class ProcessTreeMemory
{
public:
    ProcessTreeMemory() = default;
    ~ProcessTreeMemory() { stop(); }
    ProcessTreeMemory(const ProcessTreeMemory &) = delete;
    ProcessTreeMemory &operator=(const ProcessTreeMemory &) = delete;

    void start();
    // Stops sampling; the peak since start() in bytes.
    qint64 stop();
    // The resident bytes of the process tree now (pages shared between
    // processes are counted in each).
    static qint64 residentBytes();

private:
    std::atomic<bool> m_sampling{false};
    std::atomic<qint64> m_peak{0};
    std::thread m_sampler;
};
