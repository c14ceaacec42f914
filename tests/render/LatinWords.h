#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Latin words on a page: the pages carry Russian words only, beside the Latin
// that the extract's own values bring.
class LatinWords
{
public:
    // The Latin words of the extract's texts and attribute values, lower case.
    static QSet<QString> ofValues(const QString &extractPath);
    // The Latin words of text that allowed does not hold, each once.
    static QStringList foreign(const QString &text, const QSet<QString> &allowed);
};
