#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include <optional>

// Reads the numbers and dates that extracts write: "1325317.52", "6 717,1",
// "06.10.2021", "2016-09-21", "2023-07-17T15:46:42+03:00" (the date as written).
class TableValue
{
public:
    static std::optional<double> number(const QString &text);
    static std::optional<QDate> date(const QString &text);
    // "06.10.2021" for any date that date() reads; other text as it is.
    static QString dateText(const QString &text);
    // "с 06.10.2021 по 05.10.2031", either end left out when empty; empty when both are.
    static QString periodText(const QString &start, const QString &end);
    // A number as spreadsheet programs in a Russian locale read it: "6717,1".
    static QString localNumber(double value);
    // The non-empty parts, each once, in their order.
    static QString joined(const QStringList &parts, const QString &separator = QStringLiteral("; "));
    // The first non-empty value, or an empty string.
    static QString firstOf(std::initializer_list<QString> values);
};
