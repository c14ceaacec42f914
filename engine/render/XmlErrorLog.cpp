/*
 * Turns the two kinds of error output into entries and keeps a bounded number of them. Structured
 * errors become entries directly; printf-style pieces gather in m_pendingText until a newline,
 * then pass through addLine(), which holds a context line in m_pendingContext until its message
 * comes. Both ways end in append(), which notes the first errors and shares the entries out
 * between head and tail.
 */
#include "engine/render/XmlErrorLog.h"

#include <QRegularExpression>

#include <utility>

#include <libxml/xmlerror.h>

namespace {

const qsizetype headEntries = 100;
const qsizetype tailEntries = 100;

bool isXsltContext(const QString &line)
{
    return line.startsWith(QLatin1String("runtime error:")) || line.startsWith(QLatin1String("compilation error:"));
}

// libxslt's error: it fails the compilation or the transform it happened in.
XmlErrorLog::Entry xsltEntry(const QString &context, const QString &message)
{
    XmlErrorLog::Entry entry{message, 0, XmlErrorLog::Severity::Fatal, context, {}};
    static const QRegularExpression where(QStringLiteral("\\bfile (.*) line (\\d+)"));
    if (const QRegularExpressionMatch match = where.match(context); match.hasMatch()) {
        entry.file = match.captured(1);
        entry.line = match.captured(2).toInt();
    }
    return entry;
}

} // namespace

QString XmlErrorLog::Entry::text() const
{
    if (!context.isEmpty())
        return message.isEmpty() ? context : QStringLiteral("%1: %2").arg(context, message);
    return line > 0 ? QStringLiteral("строка %1: %2").arg(line).arg(message) : message;
}

void XmlErrorLog::addStructured(const _xmlError *error)
{
    if (!error || !error->message)
        return;
    // The waiting context is older than this error, so it goes in first and the entries stay in
    // order.
    flushContext();
    Entry entry;
    entry.message = QString::fromUtf8(error->message).simplified();
    entry.line = error->line;
    entry.severity = error->level == XML_ERR_FATAL   ? Severity::Fatal
                     : error->level == XML_ERR_ERROR ? Severity::Error
                                                     : Severity::Warning;
    append(entry);
}

void XmlErrorLog::addFragment(const char *text)
{
    m_pendingText += text;
    // Text up to the last newline becomes one entry, its inner newlines turned to spaces. Decoding
    // waits for the newline, so a UTF-8 character split between two pieces is put together first.
    const qsizetype end = m_pendingText.lastIndexOf('\n');
    if (end < 0)
        return;
    const QString finished = QString::fromUtf8(m_pendingText.left(end)).simplified();
    m_pendingText.remove(0, end + 1);
    if (!finished.isEmpty())
        addLine(finished);
}

void XmlErrorLog::addLine(const QString &line)
{
    if (isXsltContext(line)) {
        flushContext();
        m_pendingContext = line;
        return;
    }
    if (m_pendingContext.isEmpty()) {
        append({line, 0, Severity::Error, {}, {}});
        return;
    }
    append(xsltEntry(std::exchange(m_pendingContext, QString()), line));
}

// A context line that no message followed is an entry of its own.
void XmlErrorLog::flushContext()
{
    if (!m_pendingContext.isEmpty())
        append(xsltEntry(std::exchange(m_pendingContext, QString()), QString()));
}

void XmlErrorLog::clear()
{
    *this = XmlErrorLog();
}

std::optional<XmlErrorLog::Entry> XmlErrorLog::firstError() const
{
    return m_firstFatal ? m_firstFatal : m_firstError;
}

std::optional<XmlErrorLog::Entry> XmlErrorLog::firstRuntimeError() const
{
    return m_firstRuntimeError;
}

QStringList XmlErrorLog::messages() const
{
    QStringList lines;
    for (const Entry &entry : m_head)
        lines << entry.text();
    if (m_dropped > 0)
        lines << QStringLiteral("… пропущено сообщений: %1 …").arg(m_dropped);
    for (const Entry &entry : m_tail)
        lines << entry.text();
    // What still waits is shown but not cleared, so a later message can still join its context.
    if (!m_pendingContext.isEmpty())
        lines << m_pendingContext;
    const QString unfinished = QString::fromUtf8(m_pendingText).simplified();
    if (!unfinished.isEmpty())
        lines << unfinished;
    return lines;
}

void XmlErrorLog::append(const Entry &entry)
{
    if (entry.severity == Severity::Fatal && !m_firstFatal)
        m_firstFatal = entry;
    if (entry.severity == Severity::Error && !m_firstError)
        m_firstError = entry;
    if (entry.context.startsWith(QLatin1String("runtime error")) && !m_firstRuntimeError)
        m_firstRuntimeError = entry;

    // The first errors are noted above, before an entry can be dropped. After 250 entries the head
    // holds 1 to 100, the tail 151 to 250, and m_dropped is 50.
    if (m_head.size() < headEntries) {
        m_head.append(entry);
        return;
    }
    m_tail.push_back(entry);
    if (qsizetype(m_tail.size()) > tailEntries) {
        m_tail.pop_front();
        ++m_dropped;
    }
}
