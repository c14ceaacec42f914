#pragma once

#include <QByteArray>

#include <libxml/tree.h>
#include <libxslt/documents.h>
#include <libxslt/xsltInternals.h>

// Every file libxslt reads for a render (xsl:include, xsl:import, document())
// comes through here and from there through the render's ResourceLoader, if
// the part of the stylesheet that asks may load it (StylesheetAccessPolicy).
class XsltDocumentLoader
{
public:
    static void install();

    // Parses a stylesheet or a dictionary: url becomes the document's URL (the
    // base its own references resolve against); no network, external entities
    // refused, internal ones substituted as xsltproc does.
    static xmlDocPtr parse(const QByteArray &bytes, const char *url, xmlDictPtr dict = nullptr);

    // libxslt's read check for document() (security preferences), which comes
    // before libxslt looks among the documents this transform has loaded
    // already. Those are refused here to code that may not load them, which
    // ends the transform; anything else is left to the loader, which refuses
    // quietly: a document that cannot be had is an empty node-set.
    static bool mayRead(xsltTransformContextPtr transform, const QByteArray &target);

private:
    static xmlDocPtr load(const xmlChar *uri, xmlDictPtr dict, int options, void *context, xsltLoadType type);
};
