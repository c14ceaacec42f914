#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

struct _xmlError;

// What libxml2 and libxslt reported during one render, kept instead of being
// printed to stderr. A broken file or a runaway stylesheet can report an error
// per node: the log keeps the first entries, the last ones and, whatever
// falls between, the first fatal error and the first runtime error of libxslt.
class XmlErrorLog
{
public:
    enum class Severity { Warning, Error, Fatal };

    struct Entry
    {
        QString message;
        int line = 0; // 0: unknown
        Severity severity = Severity::Error;
        // Where libxslt says its error happened, in its words ("runtime error:
        // file … line … element …"); empty for other messages.
        QString context;
        // The stylesheet file named by the context; empty when none.
        QString file;

        // The entry as one line of the log.
        QString text() const;
    };

    void addStructured(const _xmlError *error);
    // printf-style output comes in pieces; each finished piece becomes an
    // entry. libxslt's errors come as a context line and then the message:
    // the two make one entry.
    void addFragment(const char *text);
    void clear();

    // The first fatal error reported, else the first error; warnings never.
    std::optional<Entry> firstError() const;
    // The first error libxslt reported while transforming: each one fails
    // the transform, whatever was reported before or after it.
    std::optional<Entry> firstRuntimeError() const;
    // The entries kept, one line each; a line in the middle says how many
    // were left out.
    QStringList messages() const;

private:
    void addLine(const QString &line);
    void flushContext();
    void append(const Entry &entry);

    QList<Entry> m_head;
    std::deque<Entry> m_tail;
    qsizetype m_dropped = 0;
    std::optional<Entry> m_firstFatal;
    std::optional<Entry> m_firstError;
    std::optional<Entry> m_firstRuntimeError;
    QString m_pendingContext;
    QByteArray m_pendingText;
};
