/*
 * Keeps compiled stylesheets in a mutex-guarded map and hands them out as shared pointers. store
 * records what compiling depended on, and find checks that record on each lookup, returning null
 * when it no longer holds. A stale entry stays in the map until store replaces it.
 */
#include "engine/render/CompiledStylesheetCache.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <libxslt/xsltInternals.h>

// xsltFreeStylesheet runs when the last copy of the pointer goes, so the caller must not free the
// stylesheet itself.
CompiledStylesheetCache::Stylesheet CompiledStylesheetCache::adopt(_xsltStylesheet *stylesheet)
{
    return Stylesheet(stylesheet, &xsltFreeStylesheet);
}

CompiledStylesheetCache::Stylesheet CompiledStylesheetCache::find(const QByteArray &address) const
{
    Entry entry;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_entries.constFind(address);
        if (found == m_entries.constEnd())
            return {};
        // The copy holds its own reference, so the stylesheet survives if another thread replaces
        // the entry after the lock is released.
        entry = *found;
    }
    // File times are checked outside the lock: they touch the disk.
    return isCurrent(entry) ? entry.stylesheet : Stylesheet();
}

void CompiledStylesheetCache::store(const QByteArray &address, const Stylesheet &stylesheet, const LoadTrace &trace)
{
    QMutexLocker lock(&m_mutex);
    m_entries.insert(address, {stylesheet, trace.recheckAt, trace.localFiles});
}

bool CompiledStylesheetCache::isCurrent(const Entry &entry)
{
    // An invalid recheckAt sets no time limit; the local files alone then decide.
    if (entry.recheckAt.isValid() && QDateTime::currentDateTimeUtc() >= entry.recheckAt)
        return false;
    for (const LoadTrace::LocalFile &file : entry.localFiles) {
        const QFileInfo info(file.path);
        if (!info.exists() || info.lastModified() != file.modified || info.size() != file.size)
            return false;
    }
    return true;
}
