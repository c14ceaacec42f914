#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct _xmlDoc;

// The XSLT templates for extracts that name no stylesheet, chosen by the
// extract's root element: the user's own <templateDir>/<root>.xsl first, else
// the one built into the program. Built-in templates live in the program's
// resources under addresses of their own ("qrc:/norvalis/templates/…"), so
// their includes, imports and document('') resolve among themselves.
class ExtractTemplates
{
public:
    // The address of the template for doc, or empty when there is none.
    static QByteArray addressFor(const _xmlDoc *doc, const QString &templateDir);
    static QByteArray addressFor(const QString &rootName, const QString &templateDir);

    // The address of the built-in template file named fileName ("common.xsl").
    static QByteArray builtInAddress(const QString &fileName);
    static bool isBuiltIn(const QByteArray &address);
    // The bytes of a built-in template; nullopt when there is no such file.
    static std::optional<QByteArray> builtInBytes(const QByteArray &address);
};
