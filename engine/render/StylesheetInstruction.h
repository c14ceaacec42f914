#pragma once

#include <QMap>
#include <QString>

#include <optional>

struct _xmlDoc;

// The <?xml-stylesheet type="text/xsl" href="…"?> instruction before an
// extract's root element.
class StylesheetInstruction
{
public:
    // The href of the first XSLT instruction in the prolog that is not an
    // alternate; empty when there is none.
    static QString findHref(const _xmlDoc *doc);

    // The pseudo-attributes of an instruction's content, values unescaped;
    // nullopt when the content does not follow the pseudo-attribute syntax.
    static std::optional<QMap<QString, QString>> parsePseudoAttributes(const QString &content);

    static bool namesXslt(const QMap<QString, QString> &attributes);
};
