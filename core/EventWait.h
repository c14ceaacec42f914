#pragma once

#include <functional>

// Waits for a condition while the thread goes on handling its events, so the
// window stays usable. Unlike a nested event loop it keeps waiting while the
// application is quitting. Sleeps between events; checks the time bound at
// least every 100 ms.
class EventWait
{
public:
    // Returns true when `done` holds, false when `timeoutMs` ran out first.
    static bool until(const std::function<bool()> &done, int timeoutMs);
};
