/*
 * Ties libxml2's callbacks, which are plain functions, to the render running on the current
 * thread. The constructor saves the previous session and error handlers and installs its own, and
 * the destructor puts them back. Sessions can therefore nest, but must end on the thread that
 * began them, in reverse order. The note functions collect what went missing or was refused, to be
 * read through the session.
 */
#include "engine/render/RenderSession.h"

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <cstdarg>
#include <cstdio>

namespace {

// One pointer per thread, so renders on different workers do not see each other's session.
thread_local RenderSession *currentSession = nullptr;

void collectStructuredError(void *session, xmlErrorPtr error)
{
    static_cast<RenderSession *>(session)->log().addStructured(error);
}

} // namespace

RenderSession::RenderSession(ResourceLoader &loader)
    : m_loader(loader), m_accessPolicy(loader.settings().templateDir, loader.settings().stylesheetDir),
      m_outer(currentSession), m_outerStructuredContext(xmlStructuredErrorContext),
      m_outerStructuredHandler(xmlStructuredError), m_outerGenericContext(xmlGenericErrorContext),
      m_outerGenericHandler(xmlGenericError)
{
    // The initializers above have already saved the outer session and handlers; replacing them any
    // earlier would lose what the destructor restores.
    currentSession = this;
    xmlSetStructuredErrorFunc(this, collectStructuredError);
    xmlSetGenericErrorFunc(this, &RenderSession::collectMessage);
}

RenderSession::~RenderSession()
{
    xmlSetStructuredErrorFunc(m_outerStructuredContext, m_outerStructuredHandler);
    xmlSetGenericErrorFunc(m_outerGenericContext, m_outerGenericHandler);
    currentSession = m_outer;
}

RenderSession *RenderSession::current()
{
    return currentSession;
}

void RenderSession::collectMessage(void *session, const char *format, ...)
{
    // Longer messages are cut to 2047 bytes; vsnprintf ends the text with a zero either way.
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    static_cast<RenderSession *>(session)->log().addFragment(text);
}

void RenderSession::noteMissingInclude(const QByteArray &address, const QString &reason)
{
    m_missingIncludes.append({address, reason});
}

void RenderSession::noteRefusedWrite(const QString &target)
{
    m_refusedWrites.append(target);
}

void RenderSession::noteRefusedRead(const QString &reason)
{
    m_refusedReads.append(reason);
}

void RenderSession::noteRefusedLoad(const QString &reason)
{
    // The same reason is kept once, however often the load is tried; the other lists keep repeats.
    if (!m_refusedLoads.contains(reason))
        m_refusedLoads.append(reason);
}
