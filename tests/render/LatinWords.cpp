/*
 * Finds runs of two or more ASCII letters with one shared pattern, so that an XML file and a plain
 * string are cut into words alike. The set gathered from the file is in lower case, the form in
 * which the second method looks up its allowed words.
 */
#include "LatinWords.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

const QRegularExpression &latinWord()
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word;
}

} // namespace

QSet<QString> LatinWords::ofValues(const QString &extractPath)
{
    QSet<QString> words;
    QFile file(extractPath);
    if (!file.open(QIODevice::ReadOnly))
        return words;
    QXmlStreamReader xml(&file);
    const auto add = [&words](QStringView text) {
        auto it = latinWord().globalMatch(text);
        while (it.hasNext())
            words.insert(it.next().captured().toLower());
    };
    // atEnd() also turns true at a parse error, so broken XML gives the words read before it.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            add(xml.text());
        else if (xml.isStartElement())
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                add(attribute.value());
    }
    return words;
}

QStringList LatinWords::foreign(const QString &text, const QSet<QString> &allowed)
{
    QStringList found;
    auto it = latinWord().globalMatch(text);
    while (it.hasNext()) {
        const QString word = it.next().captured();
        // The lookup ignores case but the repeat check does not: Foo and foo can both be listed.
        if (!allowed.contains(word.toLower()) && !found.contains(word))
            found << word;
    }
    return found;
}
