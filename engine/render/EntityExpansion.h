#pragma once

#include <QByteArray>
#include <QHash>

// The entities a file declares and how long each one's text grows when it is
// expanded, its references to other entities included. A file whose entity
// would grow past the bound is refused at the declaration, before any use:
// a few hundred bytes of nested entities can otherwise expand to gigabytes.
class EntityExpansion
{
public:
    static constexpr qint64 maxExpandedBytes = 1024 * 1024;

    // Records a general or parameter entity; false when its text, expanded,
    // passes the bound.
    bool declare(const QByteArray &name, bool isParameter, const QByteArray &content);
    // The first entity that passed the bound; empty when none did.
    const QByteArray &tooLarge() const { return m_tooLarge; }

private:
    qint64 expandedLength(const QByteArray &content) const;

    QHash<QByteArray, qint64> m_general;
    QHash<QByteArray, qint64> m_parameter;
    QByteArray m_tooLarge;
};
