#pragma once

#include "engine/render/ResourceLoader.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <memory>

struct _xsltStylesheet;

// Compiled stylesheets by the address of the main stylesheet, shared by every
// render on every thread: libxslt only reads a compiled stylesheet while it
// applies it. An entry is used until one of its remote parts should be checked
// again or one of its local files changes.
class CompiledStylesheetCache
{
public:
    using Stylesheet = std::shared_ptr<_xsltStylesheet>;

    // Takes ownership of a compiled stylesheet.
    static Stylesheet adopt(_xsltStylesheet *stylesheet);

    Stylesheet find(const QByteArray &address) const;
    // trace: what compiling the stylesheet read.
    void store(const QByteArray &address, const Stylesheet &stylesheet, const LoadTrace &trace);

private:
    struct Entry
    {
        Stylesheet stylesheet;
        QDateTime recheckAt;
        QList<LoadTrace::LocalFile> localFiles;
    };

    static bool isCurrent(const Entry &entry);

    mutable QMutex m_mutex;
    QHash<QByteArray, Entry> m_entries;
};
