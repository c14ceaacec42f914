/*
 * Serves libxslt the documents it asks for during a transform: included stylesheets and document()
 * sources. install() sets load() as the library's loader for the whole process, so load() finds
 * the render it works for through RenderSession::current(). It fetches the bytes with that
 * session's loader, builds the tree with parse(), and leaves the reason in the session when a load
 * fails.
 */
#include "platform/browser/XsltDocumentLoader.h"

#include "platform/browser/RenderSession.h"
#include "platform/browser/ResourceAddress.h"
#include "platform/browser/TransformGuard.h"

#include <libxml/parser.h>

namespace {

// NOCDATA merges CDATA sections into plain text nodes; NONET keeps libxml2 from fetching network
// addresses itself while it parses.
const int parseOptions =
    XML_PARSE_NOENT | XML_PARSE_DTDATTR | XML_PARSE_NOCDATA | XML_PARSE_NONET;

QString refusedLocalRead(const QByteArray &address)
{
    return QStringLiteral("таблица стилей из сети не может читать локальный файл %1")
        .arg(ResourceAddress::forDisplay(address));
}

} // namespace

void XsltDocumentLoader::install()
{
    xsltSetLoaderFunc(&XsltDocumentLoader::load);
}

xmlDocPtr XsltDocumentLoader::parse(const QByteArray &bytes, const char *url, xmlDictPtr dict)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return nullptr;
    if (dict) {
        // Included stylesheets share the including one's dictionary, as libxslt expects.
        if (context->dict)
            xmlDictFree(context->dict);
        context->dict = dict;
        // Freeing the parser context drops one reference, so the context takes its own; otherwise
        // the caller's dictionary would lose one it still holds.
        xmlDictReference(dict);
    }
    xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.constData(), int(bytes.size()), url, nullptr,
                                      parseOptions);
    xmlFreeParserCtxt(context);
    return doc;
}

xmlDocPtr XsltDocumentLoader::load(const xmlChar *uri, xmlDictPtr dict, int, void *, xsltLoadType type)
{
    RenderSession *session = RenderSession::current();
    if (!session || !uri)
        return nullptr;
    const bool isInclude = type != XSLT_LOAD_DOCUMENT;
    const QByteArray address = ResourceAddress::normalized(QByteArray(reinterpret_cast<const char *>(uri)));

    const auto fail = [&](const QString &reason) -> xmlDocPtr {
        if (isInclude)
            session->noteMissingInclude(address, reason);
        else
            session->log().addFragment(QStringLiteral("документ %1 не загружен: %2\n")
                                           .arg(ResourceAddress::forDisplay(address), reason)
                                           .toUtf8());
        return nullptr;
    };

    // Tested before the load, so that a refused file is not even asked for. The main stylesheet's
    // address decides, whichever nested include makes the request.
    if (ResourceAddress::isRemote(session->mainStylesheet()) && !ResourceAddress::isRemote(address))
        return fail(refusedLocalRead(address));
    const auto loadStarted = std::chrono::steady_clock::now();
    const LoadedResource resource = session->loader().load(address, session->trace());
    // Credited before the result is tested, so the time spent on a failed load counts too.
    TransformGuard::creditWaiting(std::chrono::steady_clock::now() - loadStarted);
    if (!resource.ok())
        return fail(resource.error);
    // The document keeps the address libxslt asked for: libxslt finds documents it
    // already loaded by comparing with it.
    xmlDocPtr doc = parse(resource.bytes, reinterpret_cast<const char *>(uri), dict);
    if (!doc)
        return fail(QStringLiteral("файл не является корректным XML"));
    return doc;
}
