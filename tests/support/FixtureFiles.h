#pragma once

#include <QByteArray>
#include <QString>

// Files that tests write for themselves.
class FixtureFiles
{
public:
    // Writes bytes to path, creating the folders on the way; returns path.
    static QString write(const QString &path, const QByteArray &bytes);
    static QByteArray read(const QString &path);
    // The file's bytes, or empty when there is no file to read (a check that
    // something was not written).
    static QByteArray readIfAny(const QString &path);
    // A test data file from the area's data folder.
    static QByteArray testData(const QString &dataDir, const QString &relativePath);
    // Text as the program's pages write it in HTML (& < > " ' escaped).
    static QString htmlEscaped(QString text);
    // A page's UTF-8 text with its numeric character references ("&#1057;") read.
    static QString referencesRead(const QByteArray &html);
    // A page as the reader sees it: no style, no drawing, no tags (nor their
    // tooltips), entities read, soft hyphens gone, spaces collapsed.
    static QString visibleText(const QByteArray &html);
};
