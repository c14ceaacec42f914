/*
 * Finds the XSLT stylesheet that an XML document names ahead of its root element. findHref walks
 * the top-level nodes, has parsePseudoAttributes split each xml-stylesheet instruction into a map,
 * and returns the href of the first one that namesXslt accepts and that is not an alternate. An
 * instruction that cannot be parsed is passed over, not reported. Calls share no changing state.
 */
#include "engine/render/StylesheetInstruction.h"

#include <QUrl>

#include <libxml/tree.h>

namespace {

// These four are all that XML counts as white space; QChar::isSpace would also accept others, such
// as the no-break space.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')
           || c == QLatin1Char(':');
}

// Replaces the five predefined entities and character references; nullopt on
// any other '&'.
std::optional<QString> unescapedValue(const QString &raw)
{
    static const QMap<QString, QString> predefined{
        {QStringLiteral("lt"), QStringLiteral("<")},   {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
    };
    QString value;
    qsizetype i = 0;
    while (i < raw.size()) {
        if (raw[i] != QLatin1Char('&')) {
            value += raw[i++];
            continue;
        }
        const qsizetype end = raw.indexOf(QLatin1Char(';'), i);
        if (end < 0)
            return std::nullopt;
        const QString name = raw.mid(i + 1, end - i - 1);
        if (predefined.contains(name)) {
            value += predefined.value(name);
        } else if (name.startsWith(QLatin1Char('#'))) {
            // "&#x41;" and "&#65;" both give 65, the letter A. Zero, a number past the last
            // Unicode code point and one too large for uint are refused.
            bool ok = false;
            const uint code =
                name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            if (!ok || code == 0 || code > 0x10FFFF)
                return std::nullopt;
            value += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else {
            return std::nullopt;
        }
        // Going on after the semicolon means that a replaced character is not read again:
        // "&amp;lt;" becomes "&lt;", not "<".
        i = end + 1;
    }
    return value;
}

bool hasXslExtension(const QString &href)
{
    // Only the path is tested, in lower case, so "a.XSL?v=2" passes.
    const QString path = QUrl(href, QUrl::TolerantMode).path().toLower();
    return path.endsWith(QLatin1String(".xsl")) || path.endsWith(QLatin1String(".xslt"));
}

} // namespace

QString StylesheetInstruction::findHref(const _xmlDoc *doc)
{
    for (const xmlNode *node = doc ? doc->children : nullptr; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE)
            break;
        if (node->type != XML_PI_NODE || !xmlStrEqual(node->name, BAD_CAST "xml-stylesheet"))
            continue;
        const auto attributes = parsePseudoAttributes(QString::fromUtf8(reinterpret_cast<const char *>(node->content)));
        if (attributes && namesXslt(*attributes)
            && attributes->value(QStringLiteral("alternate")) != QLatin1String("yes"))
            return attributes->value(QStringLiteral("href"));
    }
    return {};
}

std::optional<QMap<QString, QString>> StylesheetInstruction::parsePseudoAttributes(const QString &content)
{
    QMap<QString, QString> attributes;
    qsizetype i = 0;
    const qsizetype size = content.size();
    const auto skipSpaces = [&] {
        while (i < size && isSpace(content[i]))
            ++i;
    };
    skipSpaces();
    // Each turn starts at the first character of a name. Content that is empty or all white space
    // skips the loop and gives an empty map, not nullopt.
    while (i < size) {
        const qsizetype nameStart = i;
        while (i < size && isNameChar(content[i]))
            ++i;
        const QString name = content.mid(nameStart, i - nameStart);
        skipSpaces();
        if (name.isEmpty() || i >= size || content[i] != QLatin1Char('='))
            return std::nullopt;
        ++i;
        skipSpaces();
        if (i >= size || (content[i] != QLatin1Char('"') && content[i] != QLatin1Char('\'')))
            return std::nullopt;
        const QChar quote = content[i++];
        // The search is for the same quote that opened the value, so the other kind may stand
        // inside it.
        const qsizetype valueEnd = content.indexOf(quote, i);
        if (valueEnd < 0)
            return std::nullopt;
        const std::optional<QString> value = unescapedValue(content.mid(i, valueEnd - i));
        if (!value)
            return std::nullopt;
        // A repeated name overwrites the earlier value.
        attributes.insert(name, *value);
        i = valueEnd + 1;
        // Pairs must be kept apart by white space: a="1"b="2" fails here.
        if (i < size && !isSpace(content[i]))
            return std::nullopt;
        skipSpaces();
    }
    return attributes;
}

bool StylesheetInstruction::namesXslt(const QMap<QString, QString> &attributes)
{
    const QString href = attributes.value(QStringLiteral("href")).trimmed();
    if (href.isEmpty())
        return false;
    // A type that is given decides alone, so "text/css" is refused even with an href ending in
    // ".xsl". The extension counts only when there is no type.
    if (!attributes.contains(QStringLiteral("type")))
        return hasXslExtension(href);
    // Parameters and letter case are dropped: "Text/XSL; charset=utf-8" becomes "text/xsl".
    const QString type = attributes.value(QStringLiteral("type")).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return type == QLatin1String("text/xsl") || type == QLatin1String("application/xslt+xml");
}
