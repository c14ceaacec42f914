#include "engine/render/KeptToExit.h"

#include <mutex>
#include <vector>

void KeptToExit::keep(const void *block)
{
    // Never destroyed: static destructors may run before the process ends.
    static auto *guard = new std::mutex;
    static auto *kept = new std::vector<const void *>;
    const std::lock_guard<std::mutex> lock(*guard);
    kept->push_back(block);
}
