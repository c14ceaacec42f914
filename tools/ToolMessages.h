#pragma once

#include <QString>

#include <cstdio>

enum class LineBreaks { Escaped, Kept };

// The text with backslashes and control characters written as C escapes, so
// that a file name cannot move the cursor, recolour the terminal or break a
// line: "\" as "\\", line feed, carriage return and tab as "\n", "\r", "\t",
// the other characters of codes below 32, 127 and the C1 controls (128-159)
// as "\xHH", one per byte of their UTF-8 form. printf '%b' gives the text back.
// Kept line breaks stay line feeds (a message of several lines).
inline QString escapedText(const QString &text, LineBreaks lineBreaks = LineBreaks::Escaped)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u == u'\n')
            out += lineBreaks == LineBreaks::Kept ? QStringLiteral("\n") : QStringLiteral("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (u >= 0x80 && u < 0xA0)
            out += QStringLiteral("\\xc2\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Writes a message of a companion command and a line end to its error stream,
// escaped as above but for its line breaks (the file names in it come from
// disks and archives).
inline void tellError(const QString &text)
{
    std::fputs(escapedText(text, LineBreaks::Kept).toUtf8().append('\n').constData(), stderr);
}

// tellError(text), then status, so that `return fail(…, 2);` ends main with a message.
inline int fail(const QString &text, int status)
{
    tellError(text);
    return status;
}
