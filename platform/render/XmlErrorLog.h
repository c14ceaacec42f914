#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct _xmlError;

// What libxml2 and libxslt reported during one render, kept instead of being
// printed to stderr.
class XmlErrorLog
{
public:
    enum class Severity { Warning, Error, Fatal };

    struct Entry {
        QString message;
        int line = 0; // 0: unknown
        Severity severity = Severity::Error;
    };

    void addStructured(const _xmlError *error);
    // printf-style output comes in pieces; each finished line becomes an entry.
    void addFragment(const char *text);
    void clear();

    // The first fatal error reported, else the first error; warnings never.
    std::optional<Entry> firstError() const;
    // Every entry as one line, "строка N: …" where the line is known.
    QStringList messages() const;

private:
    void append(Entry entry);

    QList<Entry> m_entries;
    QByteArray m_pendingLine;
};
