/*
 * Sets up the process-wide state of the XML libraries once and hands out the security preferences
 * made then. The callbacks installed here find the render through RenderSession::current() on the
 * calling thread; the read checks pass the transform's context to XsltDocumentLoader, whose answer
 * decides. Writes are refused with or without a session. keepNumbersInCNotation() stands apart
 * from this setup.
 */
#include "engine/render/XmlLibraries.h"

#include "engine/render/RenderSession.h"
#include "engine/render/ResourceAddress.h"
#include "engine/render/TransformGuard.h"
#include "engine/render/XsltDocumentLoader.h"

#include <QUrl>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltutils.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

xsltSecurityPrefsPtr sharedSecurityPrefs = nullptr;

xmlParserInputPtr refuseExternalEntity(const char *url, const char *, xmlParserCtxtPtr)
{
    if (RenderSession *session = RenderSession::current()) {
        // The closing newline lets addFragment() finish the entry now instead of holding the text
        // for more. Without a session the entity is refused silently.
        session->log().addFragment(QStringLiteral("внешняя сущность %1 не загружается\n")
                                       .arg(QString::fromUtf8(url ? url : "(без адреса)"))
                                       .toUtf8());
    }
    return nullptr;
}

// libxslt keeps one error function for the whole process; the messages go to
// the render running on the calling thread.
void forwardXsltError(void *, const char *format, ...)
{
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (RenderSession *session = RenderSession::current())
        session->log().addFragment(text);
    else
        std::fputs(text, stderr);
}

int refuseWrite(xsltSecurityPrefsPtr prefs, xsltTransformContextPtr context, const char *target)
{
    if (RenderSession *session = RenderSession::current())
        session->noteRefusedWrite(QString::fromUtf8(target ? target : ""));
    return xsltSecurityForbid(prefs, context, target);
}

// document() asks these before it looks among the documents already loaded.
int checkFileRead(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char *path)
{
    return XsltDocumentLoader::mayRead(context, QUrl::fromLocalFile(QString::fromUtf8(path ? path : "")).toEncoded());
}

int checkNetworkRead(xsltSecurityPrefsPtr, xsltTransformContextPtr context, const char *url)
{
    return XsltDocumentLoader::mayRead(context, ResourceAddress::normalized(QByteArray(url ? url : "")));
}

xsltSecurityPrefsPtr makeSecurityPrefs()
{
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, checkFileRead);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, checkNetworkRead);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, refuseWrite);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, refuseWrite);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, refuseWrite);
    return prefs;
}

} // namespace

void XmlLibraries::ensureReady()
{
    // Threads that arrive during the setup wait in call_once until it is done, so none goes on
    // with half of it installed.
    static std::once_flag once;
    std::call_once(once, [] {
        // Must come before the calls below, which may allocate: a block has to be freed by the
        // same family of functions that handed it out.
        TransformGuard::installAllocator();
        xmlInitParser();
        xsltInit();
        exsltRegisterAll();
        xmlSetExternalEntityLoader(refuseExternalEntity);
        XsltDocumentLoader::install();
        xsltSetGenericErrorFunc(nullptr, forwardXsltError);
        sharedSecurityPrefs = makeSecurityPrefs();
        xsltSetDefaultSecurityPrefs(sharedSecurityPrefs);
    });
}

xsltSecurityPrefsPtr XmlLibraries::securityPrefs()
{
    ensureReady();
    return sharedSecurityPrefs;
}

void XmlLibraries::keepNumbersInCNotation()
{
    // setlocale() acts on the whole process and may race with threads that use the locale
    // meanwhile, so call this before they start.
    std::setlocale(LC_NUMERIC, "C");
}
