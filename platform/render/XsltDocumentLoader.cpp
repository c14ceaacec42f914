#include "platform/render/XsltDocumentLoader.h"

#include "platform/render/RenderSession.h"
#include "platform/render/ResourceAddress.h"
#include "platform/render/StylesheetAccessPolicy.h"
#include "platform/render/TransformGuard.h"

#include <libxml/parser.h>

namespace {

const int parseOptions =
    XML_PARSE_NOENT | XML_PARSE_DTDATTR | XML_PARSE_NOCDATA | XML_PARSE_NONET;

QByteArray addressOf(const xmlDoc *doc)
{
    if (!doc || !doc->URL)
        return {};
    return ResourceAddress::normalized(QByteArray(reinterpret_cast<const char *>(doc->URL)));
}

bool isRemotePart(const xmlDoc *doc)
{
    return ResourceAddress::isRemote(addressOf(doc));
}

// Every part of the stylesheet: its own document, the parts it includes, and
// the same for each stylesheet it imports.
bool hasRemotePart(xsltStylesheetPtr style)
{
    for (; style; style = style->next) {
        if (isRemotePart(style->doc))
            return true;
        for (xsltDocumentPtr part = style->docList; part; part = part->next) {
            if (isRemotePart(part->doc))
                return true;
        }
        if (hasRemotePart(style->imports))
            return true;
    }
    return false;
}

// The address of the stylesheet part whose running instruction calls
// document(); empty when it cannot be told and the stylesheet has parts from
// the network.
QByteArray documentCaller(xsltTransformContextPtr transform)
{
    if (!transform)
        return {};
    if (transform->inst && transform->inst->doc && transform->inst->doc->URL)
        return addressOf(transform->inst->doc);
    // No instruction running: only a stylesheet wholly from files is trusted.
    if (!transform->style || hasRemotePart(transform->style))
        return {};
    return addressOf(transform->style->doc);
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
    xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.constData(), int(bytes.size()), url, nullptr,
                                      parseOptions);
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

    if (const QString refusal = StylesheetAccessPolicy::refusal(callerOf(context, type), address);
        !refusal.isEmpty()) {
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
    const QString refusal = StylesheetAccessPolicy::refusal(documentCaller(transform), target);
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
