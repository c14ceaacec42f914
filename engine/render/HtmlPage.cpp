/*
 * Builds HTML around text and patches pages that already exist. A page is started with the head,
 * filled by the caller and closed with the tail, all appended to one byte array. The insert
 * functions instead search finished bytes for a body tag and add markup there, reduced to ASCII
 * first because the page's encoding is not known to them.
 */
#include "engine/render/HtmlPage.h"

#include <QList>

namespace {

const char commonCss[] = "body{font-family:'DejaVu Sans','Liberation Sans',Arial,sans-serif;font-size:15px;"
                         "line-height:1.45;color:#1d2330;background:#fff;margin:0;padding:24px 32px;}"
                         "h1{font-size:20px;font-weight:600;margin:0 0 12px;}"
                         "p{margin:0 0 10px;}";

} // namespace

// Leaves the body open, so appendTail has to follow the content. Only the title is escaped;
// extraCss goes in raw, after the common rules, so that it can override them.
void HtmlPage::appendHead(QByteArray &out, const QString &title, const char *extraCss)
{
    out += "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    appendEscaped(out, title);
    out += "</title>\n<style>";
    out += commonCss;
    out += extraCss;
    out += "</style>\n</head>\n<body>\n";
}

void HtmlPage::appendTail(QByteArray &out)
{
    out += "</body>\n</html>\n";
}

void HtmlPage::appendEscaped(QByteArray &out, const char *utf8, qsizetype length)
{
    // Start of the run not yet copied. Working on bytes is enough, since no byte of a multi-byte
    // UTF-8 character equals one of the five ASCII characters replaced.
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char *replacement = nullptr;
        switch (utf8[i]) {
        case '&':
            replacement = "&amp;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '"':
            replacement = "&quot;";
            break;
        case '\'':
            replacement = "&#39;";
            break;
        default:
            continue;
        }
        // The plain run goes out before its replacement: "a<b" appends "a", then "&lt;", and
        // plainStart moves to 2, leaving "b" for the append after the loop.
        out.append(utf8 + plainStart, i - plainStart);
        out.append(replacement);
        plainStart = i + 1;
    }
    out.append(utf8 + plainStart, length - plainStart);
}

void HtmlPage::appendEscaped(QByteArray &out, const QByteArray &utf8)
{
    appendEscaped(out, utf8.constData(), utf8.size());
}

void HtmlPage::appendEscaped(QByteArray &out, const QString &text)
{
    appendEscaped(out, text.toUtf8());
}

QByteArray HtmlPage::escaped(const QString &text)
{
    QByteArray out;
    appendEscaped(out, text);
    return out;
}

void HtmlPage::insertAtBodyEnd(QByteArray &page, const QString &html)
{
    page.insert(lastBodyEnd(page), asciiHtml(html));
}

void HtmlPage::insertAtBodyStart(QByteArray &page, const QString &html)
{
    page.insert(firstBodyStart(page), asciiHtml(html));
}

QByteArray HtmlPage::asciiHtml(const QString &html)
{
    QByteArray ascii;
    ascii.reserve(html.size() + 64);
    // Whole code points rather than UTF-16 units, so a surrogate pair becomes one reference:
    // U+1F600 gives "&#128512;". ASCII passes unchanged, markup included, so text from a file must
    // be escaped before it gets here.
    const QList<uint> codes = html.toUcs4();
    for (const uint code : codes) {
        if (code < 0x80)
            ascii += char(code);
        else
            ascii += "&#" + QByteArray::number(code) + ';';
    }
    return ascii;
}

// Just after the first "<body …>" tag, in any letter case; the page's start
// when it has none.
qsizetype HtmlPage::firstBodyStart(const QByteArray &page)
{
    for (qsizetype at = page.indexOf("<"); at >= 0; at = page.indexOf("<", at + 1)) {
        // The character after the name must end it, so "<bodyguard>" is not taken for the body
        // tag.
        const char after = at + 5 < page.size() ? page.at(at + 5) : '\0';
        if (qstrnicmp(page.constData() + at + 1, "body", 4) == 0
            && (after == '>' || after == ' ' || after == '\t' || after == '\n' || after == '\r')) {
            const qsizetype end = page.indexOf('>', at);
            return end < 0 ? page.size() : end + 1;
        }
    }
    return 0;
}

// Where the last "</body" starts, in any letter case; the page's end when it
// has none. Looked for from the end, without a lowered copy of a page that
// may be megabytes long.
qsizetype HtmlPage::lastBodyEnd(const QByteArray &page)
{
    // At position 0 the search must stop: a start of -1 means the last byte to lastIndexOf, and
    // the loop would begin again from the end.
    for (qsizetype at = page.lastIndexOf("</"); at >= 0; at = at > 0 ? page.lastIndexOf("</", at - 1) : -1) {
        if (qstrnicmp(page.constData() + at + 2, "body", 4) == 0) // the data end in a NUL
            return at;
    }
    return page.size();
}
