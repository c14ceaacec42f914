/*
 * Gathers library messages from two channels into one list. Structured errors arrive whole, while
 * printed text waits in m_pendingLine until a newline completes it; both then pass through append,
 * which drops whatever comes after the list is full.
 */
#include "platform/render/XmlErrorLog.h"

#include <libxml/xmlerror.h>

namespace {

// A broken file can raise an error per node; the first ones tell the story.
const int maxEntries = 500;

} // namespace

void XmlErrorLog::addStructured(const _xmlError *error)
{
    if (!error || !error->message)
        return;
    Entry entry;
    entry.message = QString::fromUtf8(error->message).trimmed();
    entry.line = error->line;
    entry.severity = error->level == XML_ERR_FATAL   ? Severity::Fatal
                     : error->level == XML_ERR_ERROR ? Severity::Error
                                                     : Severity::Warning;
    append(entry);
}

void XmlErrorLog::addFragment(const char *text)
{
    // Raw bytes are joined first and decoded only as a whole line, so a UTF-8 character split
    // between two pieces survives.
    m_pendingLine += text;
    qsizetype end;
    // One call may finish several lines or none: "a\nb" stores "a" and leaves "b" for the next
    // call to continue.
    while ((end = m_pendingLine.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pendingLine.left(end)).trimmed();
        m_pendingLine.remove(0, end + 1);
        if (!line.isEmpty())
            append({line, 0, Severity::Error});
    }
}

void XmlErrorLog::clear()
{
    m_entries.clear();
    m_pendingLine.clear();
}

std::optional<XmlErrorLog::Entry> XmlErrorLog::firstError() const
{
    std::optional<Entry> firstError;
    for (const Entry &entry : m_entries) {
        // A fatal error wins over plain errors reported before it: for Error, Warning, Fatal the
        // third entry is returned.
        if (entry.severity == Severity::Fatal)
            return entry;
        if (entry.severity == Severity::Error && !firstError)
            firstError = entry;
    }
    return firstError;
}

QStringList XmlErrorLog::messages() const
{
    QStringList lines;
    for (const Entry &entry : m_entries) {
        lines << (entry.line > 0 ? QStringLiteral("строка %1: %2").arg(entry.line).arg(entry.message)
                                 : entry.message);
    }
    // Text still waiting for its newline is listed too, but it is not an entry, so firstError does
    // not see it.
    const QString unfinished = QString::fromUtf8(m_pendingLine).trimmed();
    if (!unfinished.isEmpty())
        lines << unfinished;
    return lines;
}

void XmlErrorLog::append(Entry entry)
{
    if (m_entries.size() < maxEntries)
        m_entries.append(std::move(entry));
}
