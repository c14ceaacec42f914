#pragma once

#include <QString>
#include <QStringList>

// Where a document's detached signature lies: "<name>.xml.sig" or "<name>_xml.sig".
class SignatureLocator
{
public:
    // The file names the signature of the document fileName may have, in the
    // order they are tried.
    static QStringList candidateNames(const QString &fileName);
    // The signature beside the document at xmlPath; empty when there is none.
    static QString find(const QString &xmlPath);
    // Among names (entries of one folder or archive), the one that is the
    // signature of fileName, compared without regard to letter case; empty when none.
    static QString match(const QString &fileName, const QStringList &names);
};
