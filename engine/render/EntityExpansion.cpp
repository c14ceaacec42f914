/*
 * Measures how long each declared entity becomes when expanded, without expanding it. Lengths of
 * earlier entities are stored, so a new declaration is scanned only one level deep. With a =
 * "0123456789", b = "&a;&a;x" counts as 10 + 10 + 1 = 21.
 */
#include "engine/render/EntityExpansion.h"

#include <limits>

bool EntityExpansion::declare(const QByteArray &name, bool isParameter, const QByteArray &content)
{
    const qint64 length = expandedLength(content);
    (isParameter ? m_parameter : m_general).insert(name, length);
    if (length <= maxExpandedBytes)
        return true;
    // The length was stored even though it is too large, so a later entity that refers to this one
    // exceeds the bound too.
    if (m_tooLarge.isEmpty())
        m_tooLarge = name;
    return false;
}

// "&name;" and "%name;" count as the text of that entity; character
// references and names not declared yet count as written.
qint64 EntityExpansion::expandedLength(const QByteArray &content) const
{
    qint64 length = 0;
    for (qsizetype at = 0; at < content.size(); ++at) {
        const char c = content.at(at);
        const qsizetype end = c == '&' || c == '%' ? content.indexOf(';', at + 1) : -1;
        if (end < 0 || (c == '&' && content.at(at + 1) == '#')) {
            ++length;
            continue;
        }
        const QByteArray referenced = content.mid(at + 1, end - at - 1);
        const QHash<QByteArray, qint64> &entities = c == '&' ? m_general : m_parameter;
        // An undeclared "&c;" falls back to its written length, 3.
        length += entities.value(referenced, end - at + 1);
        at = end;
        // Stopping early cannot change the verdict, as the length is already far past
        // maxExpandedBytes.
        if (length > std::numeric_limits<qint64>::max() / 2)
            break;
    }
    return length;
}
