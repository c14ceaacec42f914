#pragma once

#include <QSet>
#include <QString>
#include <QVector>

// The file list's mask: entries separated by ";", each a wildcard pattern
// matched against a whole file name without regard to case. "*" stands for any
// run of characters, "?" for one character, and a backslash before ";", "*",
// "?" or another backslash makes that character literal. An entry that starts
// with "\=" names one file exactly, letters compared with regard to case (for
// folders that hold names differing only in case). Entries are used as they
// stand: nothing is trimmed.
class FileMask
{
public:
    FileMask() = default;
    explicit FileMask(const QString &text);

    QString text() const { return m_text; }
    bool matches(const QString &fileName) const;

    // The entry that matches this name, letters compared without regard to
    // case, with any ";", "*", "?" or backslash in it taken literally.
    static QString escapeName(const QString &name);
    // The entry that matches exactly this name, case included, and no other.
    static QString exactName(const QString &name);

private:
    struct Pattern
    {
        QString folded;       // case-folded characters of the entry
        QVector<bool> isStar; // per position: an unescaped "*"
        QVector<bool> isAny;  // per position: an unescaped "?"
    };

    void addEntry(const QString &folded, const QVector<bool> &isStar, const QVector<bool> &isAny);
    static QString unescaped(QStringView entry);
    static bool matchesPattern(const Pattern &pattern, QStringView name);

    QString m_text;
    QSet<QString> m_exactNames;     // entries without wildcards
    QSet<QString> m_exactCaseNames; // "\=" entries, as written
    QVector<QString> m_suffixes;    // entries of the form "*literal"
    QVector<Pattern> m_patterns;    // every other entry
};
