#include "engine/render/KeptToExit.h"

#include <mutex>
#include <vector>

void KeptToExit::keep(const void *block)
{
    static std::mutex guard;
    static std::vector<const void *> kept;
    const std::lock_guard<std::mutex> lock(guard);
    kept.push_back(block);
}
