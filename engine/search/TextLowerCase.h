#pragma once

#include <QString>
#include <QVector>

// Simple one-to-one lower-casing of UTF-16 code units, by table: each code unit
// is mapped on its own (Ё to ё, K to k, a surrogate to itself), so a text keeps
// its length.
class TextLowerCase
{
public:
    static char16_t of(char16_t unit) { return table()[unit]; }
    static QString apply(QStringView text);
    // Every code unit whose lower case is `unit`, `unit` first when it is one.
    static QVector<char16_t> unitsLoweringTo(char16_t unit);

    // The whole table, 65,536 entries, built on first use.
    static const char16_t *table();
};
