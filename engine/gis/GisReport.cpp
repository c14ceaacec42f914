/*
 * Collects what an export did and words it in Russian. add() keeps the entries in the order they
 * came and a count per kind beside them, so summary() takes its totals from the counts and walks
 * the list only to name unreadable files.
 */
#include "engine/gis/GisReport.h"

#include <QStringList>

void GisReport::add(Kind kind, const QString &file, const QString &object, const QString &detail)
{
    m_entries.append({kind, file, object, detail});
    // The first entry of a kind creates its counter at 0 before the increment.
    ++m_counts[int(kind)];
}

int GisReport::written() const
{
    int total = 0;
    for (const int n : m_written)
        total += n;
    return total;
}

QString GisReport::kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::Unreadable:
        return QStringLiteral("Файл не прочитан");
    case Kind::NoCoordinates:
        return QStringLiteral("Нет координат");
    case Kind::Duplicate:
        return QStringLiteral("Повтор, взят из более новой выписки");
    case Kind::AreaMismatch:
        return QStringLiteral("Площадь расходится с указанной");
    case Kind::FarFromQuarter:
        return QStringLiteral("Контур далеко за пределами квартала");
    case Kind::BadGeometry:
        return QStringLiteral("Ошибка геометрии");
    case Kind::NoSystem:
        return QStringLiteral("Не записан: система координат не задана");
    }
    return QString();
}

QString GisReport::summary() const
{
    QStringList lines;
    lines.append(QStringLiteral("Прочитано файлов: %1, не прочитано: %2.").arg(m_filesRead).arg(filesFailed()));
    lines.append(QStringLiteral("Записано объектов: %1.").arg(written()));
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it)
        lines.append(QStringLiteral("  %1: %2").arg(it.key()).arg(it.value()));
    // Unreadable is missing on purpose: its count is in the first line and its files are named
    // below.
    const Kind kinds[] = {Kind::NoCoordinates,  Kind::Duplicate,   Kind::AreaMismatch,
                          Kind::FarFromQuarter, Kind::BadGeometry, Kind::NoSystem};
    for (const Kind kind : kinds) {
        if (count(kind) > 0)
            lines.append(QStringLiteral("%1: %2.").arg(kindTitle(kind)).arg(count(kind)));
    }
    int shown = 0;
    for (const Entry &e : m_entries) {
        if (e.kind != Kind::Unreadable)
            continue;
        // With 25 unreadable files, 20 are named and the 21st gives way to the closing line.
        if (++shown > 20) {
            lines.append(QStringLiteral("  … и другие, см. отчёт."));
            break;
        }
        // Both values go in by one arg() call, so a "%2" inside a file name is not taken for a
        // placeholder.
        lines.append(QStringLiteral("  %1: %2").arg(e.file, e.detail));
    }
    return lines.join(QLatin1Char('\n'));
}
