#pragma once

#include "engine/render/ResourceLoader.h"
#include "engine/render/StylesheetAccessPolicy.h"
#include "engine/render/XmlErrorLog.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <libxml/xmlerror.h>

// The state of one render on the current thread. libxml2 and libxslt call back
// through plain functions (document loader, error handlers, security checks);
// they find the render they work for here. While a session lives, the thread's
// libxml2 errors go to its log instead of stderr.
class RenderSession
{
public:
    struct MissingInclude
    {
        QByteArray address;
        QString reason;
    };

    explicit RenderSession(ResourceLoader &loader);
    ~RenderSession();
    RenderSession(const RenderSession &) = delete;
    RenderSession &operator=(const RenderSession &) = delete;

    // The session of the render running on this thread, or null.
    static RenderSession *current();
    // A printf-style error handler for libxml2 and libxslt; context: the session.
    static void collectMessage(void *session, const char *format, ...);

    ResourceLoader &loader() { return m_loader; }
    const StylesheetAccessPolicy &accessPolicy() const { return m_accessPolicy; }
    XmlErrorLog &log() { return m_log; }
    const XmlErrorLog &log() const { return m_log; }
    LoadTrace &trace() { return m_trace; }

    void setMainStylesheet(const QByteArray &address) { m_mainStylesheet = address; }
    const QByteArray &mainStylesheet() const { return m_mainStylesheet; }

    void noteMissingInclude(const QByteArray &address, const QString &reason);
    const QList<MissingInclude> &missingIncludes() const { return m_missingIncludes; }

    // Something the stylesheet tried to write and was not allowed to.
    void noteRefusedWrite(const QString &target);
    const QStringList &refusedWrites() const { return m_refusedWrites; }

    // Why a part of the stylesheet was stopped from reading a document it
    // had loaded already: the transform ends.
    void noteRefusedRead(const QString &reason);
    const QStringList &refusedReads() const { return m_refusedReads; }

    // Why a document the stylesheet asked for was not loaded for it: the
    // transform goes on without it, and the page says so.
    void noteRefusedLoad(const QString &reason);
    const QStringList &refusedLoads() const { return m_refusedLoads; }

private:
    ResourceLoader &m_loader;
    StylesheetAccessPolicy m_accessPolicy;
    XmlErrorLog m_log;
    LoadTrace m_trace;
    QByteArray m_mainStylesheet;
    QList<MissingInclude> m_missingIncludes;
    QStringList m_refusedWrites;
    QStringList m_refusedReads;
    QStringList m_refusedLoads;
    RenderSession *m_outer;
    void *m_outerStructuredContext;
    xmlStructuredErrorFunc m_outerStructuredHandler;
    void *m_outerGenericContext;
    xmlGenericErrorFunc m_outerGenericHandler;
};
