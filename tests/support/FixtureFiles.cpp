/*
 * Gives tests small file helpers and turns generated HTML into text they can compare. Reading and
 * writing treat failure as fatal, except for one reader that accepts an absent file. The HTML
 * helpers work on their own copy of the text and replace step by step, so the order of the
 * replacements decides the result.
 */
#include "FixtureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QString FixtureFiles::write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure too. qFatal ends the whole test program, so callers need
    // no error check.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QByteArray FixtureFiles::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QByteArray FixtureFiles::readIfAny(const QString &path)
{
    QFile file(path);
    // An existing but empty file gives the same result as one that cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray FixtureFiles::testData(const QString &dataDir, const QString &relativePath)
{
    return read(dataDir + QLatin1Char('/') + relativePath);
}

QString FixtureFiles::htmlEscaped(QString text)
{
    // The ampersand goes first: done later, it would escape the entities just written, turning "<"
    // into "&amp;lt;" instead of "&lt;".
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString FixtureFiles::referencesRead(const QByteArray &html)
{
    QString text = QString::fromUtf8(html);
    static const QRegularExpression reference(QStringLiteral("&#([0-9]+);"));
    // Each replacement shortens the text, so the next search resumes where the last match began,
    // not where it ended: the seven characters of "&#1057;" become one.
    for (QRegularExpressionMatch match = reference.match(text); match.hasMatch();
         match = reference.match(text, match.capturedStart())) {
        text.replace(match.capturedStart(), match.capturedLength(), QChar(match.captured(1).toInt()));
    }
    return text;
}

QString FixtureFiles::visibleText(const QByteArray &html)
{
    QString text = QString::fromUtf8(html);
    static const QRegularExpression hidden(QStringLiteral("<style.*?</style>|<svg.*?</svg>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    text.remove(hidden);
    // A space, not nothing, keeps neighbouring cells apart: "<td>a</td><td>b</td>" ends as " a b
    // ", not "ab".
    text.replace(tag, QStringLiteral(" "));
    // The ampersand comes last here, so "&amp;lt;" reads as the literal text "&lt;" and not as
    // "<".
    text.replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QChar(0xa0), QLatin1Char(' '));
    text.remove(QChar(0xad)); // a soft hyphen shows only where it breaks a line
    return text.replace(spaces, QStringLiteral(" "));
}
