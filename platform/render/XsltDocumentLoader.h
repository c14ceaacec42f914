#pragma once

#include <QByteArray>

#include <libxml/tree.h>
#include <libxslt/documents.h>

// Every file libxslt reads for a render (xsl:include, xsl:import, document())
// comes through here and from there through the render's ResourceLoader. A
// stylesheet fetched from the network may only read from the network.
class XsltDocumentLoader
{
public:
    static void install();

    // Parses a stylesheet or a dictionary: url becomes the document's URL (the
    // base its own references resolve against); no network, external entities
    // refused, internal ones substituted as xsltproc does.
    static xmlDocPtr parse(const QByteArray &bytes, const char *url, xmlDictPtr dict = nullptr);

private:
    static xmlDocPtr load(const xmlChar *uri, xmlDictPtr dict, int options, void *context, xsltLoadType type);
};
