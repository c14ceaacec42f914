#include "engine/render/StylesheetParts.h"

#include "engine/render/ResourceAddress.h"

#include <libxslt/xsltInternals.h>

namespace {

void addDocument(QList<QByteArray> &addresses, const xmlDoc *doc)
{
    const QByteArray address =
        doc && doc->URL ? ResourceAddress::normalized(reinterpret_cast<const char *>(doc->URL)) : QByteArray();
    // A part without an address stands for code of unknown origin.
    if (!addresses.contains(address))
        addresses << address;
}

// The stylesheet, its includes (all in its document list, however deeply
// nested) and its imports (a list through next), each with theirs.
void addStylesheet(QList<QByteArray> &addresses, const xsltStylesheet *stylesheet)
{
    addDocument(addresses, stylesheet->doc);
    for (const xsltDocument *include = stylesheet->docList; include; include = include->next)
        addDocument(addresses, include->doc);
    for (const xsltStylesheet *import = stylesheet->imports; import; import = import->next)
        addStylesheet(addresses, import);
}

} // namespace

QList<QByteArray> StylesheetParts::addressesOf(const _xsltStylesheet *stylesheet)
{
    QList<QByteArray> addresses;
    if (stylesheet)
        addStylesheet(addresses, stylesheet);
    return addresses;
}
