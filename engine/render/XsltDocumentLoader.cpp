#include "engine/render/XsltDocumentLoader.h"

#include "engine/render/RenderSession.h"
#include "engine/render/ResourceAddress.h"
#include "engine/render/StylesheetAccessPolicy.h"
#include "engine/render/TransformGuard.h"

#include <libxml/parser.h>

namespace {

const int parseOptions = XML_PARSE_NOENT | XML_PARSE_DTDATTR | XML_PARSE_NOCDATA | XML_PARSE_NONET;

QByteArray addressOf(const xmlDoc *doc)
{
    if (!doc || !doc->URL)
        return {};
    return ResourceAddress::normalized(QByteArray(reinterpret_cast<const char *>(doc->URL)));
}

const StylesheetAccessPolicy &accessPolicy()
{
    static const StylesheetAccessPolicy noSettings;
    RenderSession *session = RenderSession::current();
    return session ? session->accessPolicy() : noSettings;
}

// Whether some part of the stylesheet (its own document, the parts it
// includes, the same for each stylesheet it imports) stands elsewhere than zone.
bool hasPartOutside(xsltStylesheetPtr style, const QByteArray &zone)
{
    for (; style; style = style->next) {
        if (accessPolicy().zone(addressOf(style->doc)) != zone)
            return true;
        for (xsltDocumentPtr part = style->docList; part; part = part->next) {
            if (accessPolicy().zone(addressOf(part->doc)) != zone)
                return true;
        }
        if (hasPartOutside(style->imports, zone))
            return true;
    }
    return false;
}

// The address of the stylesheet part whose running instruction calls
// document(); empty when it cannot be told and the parts of the stylesheet
// came from places with different rights.
QByteArray documentCaller(xsltTransformContextPtr transform)
{
    if (!transform)
        return {};
    if (transform->inst && transform->inst->doc && transform->inst->doc->URL)
        return addressOf(transform->inst->doc);
    if (!transform->style)
        return {};
    const QByteArray main = addressOf(transform->style->doc);
    const QByteArray zone = accessPolicy().zone(main);
    if (zone.isEmpty() || hasPartOutside(transform->style, zone))
        return {};
    return main;
}

// Who asks: for xsl:include and xsl:import the including part (libxslt points
// the stylesheet's document at the part it is reading); for document() the
// part that holds the instruction running.
QByteArray callerOf(void *context, xsltLoadType type)
{
    if (type == XSLT_LOAD_DOCUMENT)
        return documentCaller(static_cast<xsltTransformContextPtr>(context));
    if (type == XSLT_LOAD_STYLESHEET && context)
        return addressOf(static_cast<xsltStylesheetPtr>(context)->doc);
    RenderSession *session = RenderSession::current();
    return session ? session->mainStylesheet() : QByteArray();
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
        xmlDictReference(dict);
    }
    xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.constData(), int(bytes.size()), url, nullptr, parseOptions);
    xmlFreeParserCtxt(context);
    return doc;
}

xmlDocPtr XsltDocumentLoader::load(const xmlChar *uri, xmlDictPtr dict, int, void *context, xsltLoadType type)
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

    if (const QString refusal = session->accessPolicy().refusal(callerOf(context, type), address); !refusal.isEmpty()) {
        if (!isInclude)
            session->noteRefusedLoad(refusal);
        return fail(refusal);
    }
    const auto loadStarted = std::chrono::steady_clock::now();
    const LoadedResource resource = session->loader().load(address, session->trace());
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

bool XsltDocumentLoader::mayRead(xsltTransformContextPtr transform, const QByteArray &target)
{
    if (!transform)
        return true; // xsl:include and xsl:import: the loader knows who asks
    const QString refusal = accessPolicy().refusal(documentCaller(transform), target);
    if (refusal.isEmpty())
        return true;
    bool loaded = false;
    for (xsltDocumentPtr document = transform->docList; document && !loaded; document = document->next)
        loaded = addressOf(document->doc) == target;
    if (!loaded)
        return true; // the loader refuses it
    if (RenderSession *session = RenderSession::current())
        session->noteRefusedRead(refusal);
    return false;
}
