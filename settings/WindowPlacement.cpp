/*
 * Turns the window's place into comma-separated texts of the settings file and back. On loading,
 * each value is checked on its own: a bad one leaves the default of its field and does not spoil
 * the others. Saving writes the same three keys in the form that loading expects.
 */
#include "settings/WindowPlacement.h"

#include "core/profile/PrivateProfile.h"
#include "settings/APPConfig.h"

#include <QStringList>

namespace {

const QString kSection = QStringLiteral("Window");

// Comma-separated whole numbers; empty when one of them is not.
QList<int> numbers(const QString &text)
{
    QList<int> values;
    // Empty parts are dropped before counting, so "10,,20" gives two numbers; a part of blanks
    // alone is no number and empties the whole list.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        values.append(part.trimmed().toInt(&ok));
        if (!ok)
            return {};
    }
    return values;
}

QString joined(const QList<int> &values)
{
    QStringList parts;
    for (int value : values)
        parts.append(QString::number(value));
    return parts.join(QLatin1Char(','));
}

QString read(const QString &key)
{
    return PrivateProfile::readString(GetSettingsFile(), kSection, key, {});
}

} // namespace

WindowPlacement WindowPlacement::load()
{
    WindowPlacement placement;
    const QList<int> rect = numbers(read(QStringLiteral("Geometry")));
    // Left and top may be negative, width and height must be positive: the "0,0,0,0" that save
    // writes for a default geometry loads as the default again.
    if (rect.size() == 4 && rect[2] > 0 && rect[3] > 0)
        placement.geometry = QRect(rect[0], rect[1], rect[2], rect[3]);
    placement.maximized = read(QStringLiteral("Maximized")) == QLatin1String("1");
    const QList<int> widths = numbers(read(QStringLiteral("Splitter")));
    if (widths.size() == 2 && widths[0] >= 0 && widths[1] >= 0)
        placement.splitter = widths;
    return placement;
}

void WindowPlacement::save() const
{
    const QString file = GetSettingsFile();
    PrivateProfile::writeString(file, kSection, QStringLiteral("Geometry"),
                                joined({geometry.x(), geometry.y(), geometry.width(), geometry.height()}));
    PrivateProfile::writeString(file, kSection, QStringLiteral("Maximized"),
                                maximized ? QStringLiteral("1") : QStringLiteral("0"));
    PrivateProfile::writeString(file, kSection, QStringLiteral("Splitter"), joined(splitter));
}
