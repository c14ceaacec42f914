#include "engine/render/TransformGuard.h"

#include <libxml/xmlmemory.h>
#include <libxml/xpath.h>
#include <libxslt/xsltInternals.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

thread_local TransformGuard *activeGuard = nullptr;

// The clock and the wish are looked at once in this many allocations: a
// transform allocates all the time, and the look costs little.
const quint32 checkEvery = 64;

} // namespace

TransformGuard::TransformGuard(_xsltTransformContext *context, Limits limits, std::function<bool()> stillWanted)
    : m_context(context), m_limits(limits), m_stillWanted(std::move(stillWanted)),
      m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.timeMs)), m_outer(activeGuard)
{
    activeGuard = this;
}

TransformGuard::~TransformGuard()
{
    activeGuard = m_outer;
}

bool TransformGuard::admitOutput(qint64 size)
{
    m_output += size;
    if (m_allocated + m_output <= m_limits.memoryBytes)
        return true;
    stopTransform(Stop::MemoryLimit);
    return false;
}

bool TransformGuard::withinBounds()
{
    if (m_stop == Stop::None)
        checkTimeAndWish();
    return m_stop == Stop::None;
}

void TransformGuard::installAllocator()
{
    xmlMemSetup(&TransformGuard::release, &TransformGuard::allocate, &TransformGuard::reallocate,
                &TransformGuard::duplicate);
}

void TransformGuard::creditWaiting(std::chrono::steady_clock::duration waited)
{
    if (TransformGuard *guard = activeGuard)
        guard->m_deadline += waited;
}

void *TransformGuard::allocate(size_t size)
{
    TransformGuard *guard = activeGuard;
    if (guard && !guard->admit(size))
        return nullptr;
    void *block = std::malloc(size);
    if (guard && block)
        guard->m_allocated += qint64(malloc_usable_size(block));
    return block;
}

void *TransformGuard::reallocate(void *block, size_t size)
{
    TransformGuard *guard = activeGuard;
    if (!guard)
        return std::realloc(block, size);
    const size_t before = block ? malloc_usable_size(block) : 0;
    if (!guard->admit(size > before ? size - before : 0))
        return nullptr;
    void *moved = std::realloc(block, size);
    if (moved)
        guard->m_allocated += qint64(malloc_usable_size(moved)) - qint64(before);
    return moved;
}

void TransformGuard::release(void *block)
{
    if (TransformGuard *guard = activeGuard; guard && block)
        guard->m_allocated -= qint64(malloc_usable_size(block));
    std::free(block);
}

char *TransformGuard::duplicate(const char *text)
{
    const size_t size = std::strlen(text) + 1;
    auto *copy = static_cast<char *>(allocate(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

bool TransformGuard::admit(size_t growth)
{
    // A parse has no context to stop it: once stopped, it gets no more
    // memory, and libxml2 gives up.
    if (m_stop != Stop::None && !m_context)
        return false;
    if (m_allocated + m_output + qint64(growth) > m_limits.memoryBytes) {
        stopTransform(Stop::MemoryLimit);
        return false;
    }
    if (m_stop == Stop::None && ++m_calls % checkEvery == 0)
        checkTimeAndWish();
    return true;
}

void TransformGuard::checkTimeAndWish()
{
    if (std::chrono::steady_clock::now() > m_deadline)
        stopTransform(Stop::TimeLimit);
    else if (m_stillWanted && !m_stillWanted())
        stopTransform(Stop::NotWanted);
}

// Runs on the transform's own thread, inside one of its allocations.
void TransformGuard::stopTransform(Stop reason)
{
    if (m_stop != Stop::None)
        return;
    m_stop = reason;
    if (!m_context)
        return;
    m_context->state = XSLT_STATE_STOPPED;
    // libxslt looks at its state between instructions; an XPath expression
    // runs on until it meets its operation limit.
    if (m_context->xpathCtxt)
        m_context->xpathCtxt->opLimit = 1;
}
