#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

struct _xsltTransformContext;

// Bounds one transform, or one parse, on the calling thread: how long it
// runs, how much memory libxml2 and libxslt allocate for it, and whether its
// result is still wanted. Past a bound a transform is stopped through its
// context, and a running XPath expression is cut short too; the allocation
// that would cross the memory bound is refused. A parse has no context: its
// reader asks withinBounds() and ends the input. Every libxml2 allocation of the process passes
// through the guard's allocator; on threads without a guard it only passes.
class TransformGuard
{
public:
    enum class Stop { None, TimeLimit, MemoryLimit, NotWanted };

    struct Limits
    {
        qint64 timeMs = 0;
        qint64 memoryBytes = 0;
    };

    // context: null for a parse. stillWanted: asked now and then; may be empty.
    TransformGuard(_xsltTransformContext *context, Limits limits, std::function<bool()> stillWanted);
    ~TransformGuard();
    TransformGuard(const TransformGuard &) = delete;
    TransformGuard &operator=(const TransformGuard &) = delete;

    Stop stop() const { return m_stop; }
    // Looks at the clock and the wish now; false once a bound is passed.
    bool withinBounds();
    const Limits &limits() const { return m_limits; }
    // For memory libxml2 does not allocate (the page's buffer): false, and
    // the transform stopped, when size bytes more would cross the bound.
    bool admitOutput(qint64 size);

    // Routes libxml2's allocations through the guards; call once, before
    // libxml2 is used.
    static void installAllocator();
    // The transform on this thread, if any, waited that long for a file or a
    // server: its time bound is for its own work, so the wait is added to it.
    static void creditWaiting(std::chrono::steady_clock::duration waited);

private:
    static void *allocate(size_t size);
    static void *reallocate(void *block, size_t size);
    static void release(void *block);
    static char *duplicate(const char *text);

    // Counts an allocation about to grow the transform's memory by growth
    // bytes; false refuses it.
    bool admit(size_t growth);
    void checkTimeAndWish();
    void stopTransform(Stop reason);

    _xsltTransformContext *m_context;
    Limits m_limits;
    std::function<bool()> m_stillWanted;
    std::chrono::steady_clock::time_point m_deadline;
    qint64 m_allocated = 0;
    qint64 m_output = 0;
    quint32 m_calls = 0;
    Stop m_stop = Stop::None;
    TransformGuard *m_outer;
};
