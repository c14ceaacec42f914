#pragma once

#include <QByteArray>
#include <QString>

// Pieces of the pages the renderer writes itself: the common head and style,
// and HTML escaping of anything taken from a file.
class HtmlPage
{
public:
    // "<!DOCTYPE html>…<body>" with lang="ru", utf-8 and the common style plus extraCss.
    static void appendHead(QByteArray &out, const QString &title, const char *extraCss = "");
    static void appendTail(QByteArray &out);

    static void appendEscaped(QByteArray &out, const char *utf8, qsizetype length);
    static void appendEscaped(QByteArray &out, const QByteArray &utf8);
    static void appendEscaped(QByteArray &out, const QString &text);
    static QByteArray escaped(const QString &text);
    // Puts html before the page's closing body tag (at its end when it has
    // none), non-ASCII characters as character references, so that it reads
    // the same in whatever encoding the page is written.
    static void insertAtBodyEnd(QByteArray &page, const QString &html);
    // The same, just after the page's opening body tag (at its start when it
    // has none).
    static void insertAtBodyStart(QByteArray &page, const QString &html);

private:
    static QByteArray asciiHtml(const QString &html);
    static qsizetype lastBodyEnd(const QByteArray &page);
    static qsizetype firstBodyStart(const QByteArray &page);
};
