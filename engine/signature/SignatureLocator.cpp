/*
 * Finds the detached signature that belongs to a document, either on disk or in a list of entry
 * names. Both searches take their names from candidateNames(), so its order decides which
 * signature wins when several exist.
 */
#include "engine/signature/SignatureLocator.h"

#include <QFileInfo>

QStringList SignatureLocator::candidateNames(const QString &fileName)
{
    QStringList names{fileName + QStringLiteral(".sig")};
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "a.xml" also gives "a_xml.sig"; a name without a dot, or with only a leading one, has just
    // the first form.
    if (dot > 0)
        names.append(fileName.left(dot) + QLatin1Char('_') + fileName.mid(dot + 1) + QStringLiteral(".sig"));
    return names;
}

QString SignatureLocator::find(const QString &xmlPath)
{
    const QFileInfo document(xmlPath);
    const QString folder = document.path() + QLatin1Char('/');
    for (const QString &name : candidateNames(document.fileName())) {
        // The usual spellings first, then upper-case extensions of Windows archivers.
        for (const QString &spelling : {name, name.left(name.size() - 4) + QStringLiteral(".SIG")}) {
            const QFileInfo signature(folder + spelling);
            if (signature.isFile())
                return signature.filePath();
        }
    }
    return QString();
}

QString SignatureLocator::match(const QString &fileName, const QStringList &names)
{
    const QString base = fileName.section(QLatin1Char('/'), -1);
    const QString folder = fileName.left(fileName.size() - base.size());
    // Candidates form the outer loop, so the preferred form wins wherever it stands in `names`.
    // For "d/a.xml" the folder part "d/" must match too.
    for (const QString &candidate : candidateNames(base)) {
        for (const QString &name : names) {
            if (name.compare(folder + candidate, Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    return QString();
}
