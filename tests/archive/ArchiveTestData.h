#pragma once

#include <QByteArray>
#include <QString>

// Contents for test archives.
namespace ArchiveTestData {

// An extract-like XML of about the given size that deflate shrinks only a
// few times, as real extracts.
inline QByteArray extract(int bytes, int seed = 1)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<extract>\n";
    quint32 state = quint32(seed) * 2654435761u;
    while (xml.size() < bytes) {
        state = state * 1664525u + 1013904223u;
        xml += "  <point x=\"" + QByteArray::number(state % 1000003) + "\" y=\""
               + QByteArray::number((state >> 7) % 999983) + "\">Кадастровый номер</point>\n";
    }
    return xml + "</extract>\n";
}

// "Привет" and "Выписки" in the DOS Cyrillic code page (CP866).
inline QByteArray cp866Hello()
{
    return QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2");
}
inline QByteArray cp866Extracts()
{
    return QByteArray("\x82\xeb\xaf\xa8\xe1\xaa\xa8");
}

inline QString realDataPath(const QString &relative)
{
    return QStringLiteral(NORVALIS_REALDATA_DIR "/") + relative;
}

} // namespace ArchiveTestData
