#pragma once

#include "engine/search/PhraseMatcher.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class ExtractTextReader;

// The search of a folder's extracts for a phrase. Every file of the folder
// whose name matches "*.xml" (hidden ones too) is read as text until a line
// holds the phrase, without regard to case; of a ZIP ("*.zip") the XML
// entries are read so, in memory, and the ZIP matches when one of them does; the result is the file mask that
// lists those files, in the order the folder yields them. Links count as what
// they lead to; subfolders, pipes and devices are passed over. Reading fails with AppError at
// the first entry, in folder order, that cannot be read; nothing is cached.
// The files are read on several threads; run() returns when all are done.
class ExtractSearch
{
public:
    // An entry of the folder that the search reads.
    struct Entry
    {
        QString name;
        QByteArray fileName;      // the name as the file system holds it
        bool regularFile = false; // known to be a file; else checked when opened
    };

    static const QString plainMask;       // "*.xml;*.zip"
    static const QString emptyResultMask; // names no file: the list shows only folders

    // The phrase is the text trimmed and lower-cased.
    explicit ExtractSearch(const QString &text);

    QString phrase() const { return m_phrase; }
    int threadCount() const { return m_threads; }
    // At least one thread, at most maxThreadCount().
    void setThreadCount(int count);
    // Reading threads beyond a few per processor core only wait on each other
    // and cost memory: threadsPerCore times the cores.
    static constexpr int threadsPerCore = 4;
    static int maxThreadCount();
    // The bytes each file is read by at a time (256 KiB unless set).
    qsizetype readSize() const { return m_readSize; }
    void setReadSize(qsizetype bytes);

    // The mask that lists the extracts of folder that hold the phrase, or
    // emptyResultMask when none does. Throws AppError.
    QString run(const QString &folder) const;
    static QString searchExtracts(const QString &folder, const QString &text);

    // The steps of run(). A folder that cannot be read has no entries.
    static QVector<Entry> listExtracts(const QString &folder);
    QStringList matchingNames(const QString &folder, const QVector<Entry> &entries) const;
    // The mask that lists exactly `names`; `folderEntries` tells which names
    // the folder also holds in another letter case.
    static QString maskOf(const QStringList &names, const QVector<Entry> &folderEntries = {});

    // The text without the characters of codes up to 32 at either end.
    static QString trimmed(const QString &text);
    // A search needs a text of three code units or more once trimmed;
    // a shorter one gets tooShortMessage.
    static bool isLongEnough(const QString &text);
    static const QString tooShortMessage;

private:
    bool entryMatches(int folderFd, const QByteArray &folderPath, const Entry &entry, ExtractTextReader &reader) const;
    bool zipMatches(const QByteArray &path, ExtractTextReader &reader) const;

    QString m_phrase;
    PhraseMatcher m_matcher;
    int m_threads = 1;
    qsizetype m_readSize;
};
