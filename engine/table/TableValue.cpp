/*
 * Turns the text of an extract into numbers and dates, and these back into the text a table shows.
 * number() and date() return no value for what they can't read, so that a caller can fall back to
 * the text itself, as dateText() does; periodText() builds on dateText(). No method keeps state
 * between calls.
 */
#include "engine/table/TableValue.h"

#include <QLocale>

#include <cmath>

std::optional<double> TableValue::number(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F))
            continue;
        plain.append(c == QLatin1Char(',') ? QLatin1Char('.') : c);
    }
    if (plain.isEmpty())
        return std::nullopt;
    // Only plain decimal notation: "1e3", "inf" or "0x10" are text in an extract.
    for (QChar c : std::as_const(plain)) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return std::nullopt;
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QDate> TableValue::date(const QString &text)
{
    const QString t = text.trimmed();
    QDate result;
    // The length is tested before at() reads a position, and position 10 is read only in a text
    // longer than ten characters.
    if (t.size() == 10 && t.at(2) == QLatin1Char('.') && t.at(5) == QLatin1Char('.'))
        result = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    else if (t.size() >= 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')
             && (t.size() == 10 || t.at(10) == QLatin1Char('T') || t.at(10) == QLatin1Char(' ')
                 || t.at(10) == QLatin1Char('+') || t.at(10) == QLatin1Char('Z')))
        result = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    // Also the way out for a text of neither shape, as a default QDate is invalid; "31.02.2021"
    // has the shape but is no day.
    if (!result.isValid())
        return std::nullopt;
    return result;
}

QString TableValue::periodText(const QString &start, const QString &end)
{
    QStringList parts;
    if (!start.isEmpty())
        parts.append(QStringLiteral("с ") + dateText(start));
    if (!end.isEmpty())
        parts.append(QStringLiteral("по ") + dateText(end));
    return parts.join(QLatin1Char(' '));
}

QString TableValue::dateText(const QString &text)
{
    const std::optional<QDate> d = date(text);
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : text;
}

QString TableValue::localNumber(double value)
{
    // 6717.1 goes from "6717.100000" to "6717.1", and 100 from "100.000000" over "100." to "100".
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString TableValue::joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts) {
        // The parts "a", "", "b", "a" give "a; b" with the default separator.
        if (!part.isEmpty() && !kept.contains(part))
            kept.append(part);
    }
    return kept.join(separator);
}

QString TableValue::firstOf(std::initializer_list<QString> values)
{
    for (const QString &value : values) {
        if (!value.isEmpty())
            return value;
    }
    return QString();
}
