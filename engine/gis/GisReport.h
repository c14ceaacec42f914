#pragma once

#include <QMap>
#include <QString>
#include <QVector>

// What an export did: files read and not read, objects per layer, and every
// object that was left out or looks wrong, with the reason. Written beside
// the layers as a table and told as a summary.
class GisReport
{
public:
    enum class Kind {
        Unreadable,     // a file that could not be read
        NoCoordinates,  // an object without coordinates: listed, not drawn
        Duplicate,      // an object met again in an older extract
        AreaMismatch,   // computed area off the declared one
        FarFromQuarter, // a contour far outside its quarter
        BadGeometry,    // a ring left out, a self-intersecting contour
        NoSystem,       // not written: the format needs a known coordinate system
    };
    struct Entry
    {
        Kind kind;
        QString file;
        QString object;
        QString detail;
    };

    void add(Kind kind, const QString &file, const QString &object, const QString &detail);
    void fileRead() { ++m_filesRead; }
    void countWritten(const QString &layer) { ++m_written[layer]; }

    int filesRead() const { return m_filesRead; }
    int filesFailed() const { return count(Kind::Unreadable); }
    int count(Kind kind) const { return m_counts.value(int(kind)); }
    int written() const;
    const QMap<QString, int> &writtenPerLayer() const { return m_written; }
    const QVector<Entry> &entries() const { return m_entries; }

    static QString kindTitle(Kind kind);
    // Several lines in Russian: files, objects per layer, what was left out.
    QString summary() const;

private:
    int m_filesRead = 0;
    QMap<int, int> m_counts;
    QMap<QString, int> m_written;
    QVector<Entry> m_entries;
};
