/*
 * Lower-cases UTF-16 text through a table with one entry per code unit, and answers the reverse
 * question of which units lower to a given one. Both the table and the sorted reverse list are
 * built from QChar on first use and then kept; the list is derived from the table, so the two
 * directions agree.
 */
#include "engine/search/TextLowerCase.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kUnits = 0x10000;

// QChar::toLower leaves out simple mappings whose full mapping is longer:
// the capital I with dot above lowers to a plain i.
constexpr char16_t kCapitalIWithDot = 0x0130;

std::unique_ptr<char16_t[]> buildTable()
{
    auto table = std::make_unique<char16_t[]>(kUnits);
    // Surrogates stay as they are, since half of a pair has no case of its own.
    for (int unit = 0; unit < kUnits; ++unit)
        table[unit] = QChar::isSurrogate(unit) ? char16_t(unit) : char16_t(QChar::toLower(char32_t(unit)));
    table[kCapitalIWithDot] = u'i';
    return table;
}

// Pairs (lower case, unit) of the units that lower-casing changes, sorted.
std::vector<std::pair<char16_t, char16_t>> buildChangedUnits(const char16_t *lower)
{
    std::vector<std::pair<char16_t, char16_t>> changed;
    for (int unit = 0; unit < kUnits; ++unit) {
        if (lower[unit] != unit)
            changed.emplace_back(lower[unit], char16_t(unit));
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}

} // namespace

const char16_t *TextLowerCase::table()
{
    static const std::unique_ptr<char16_t[]> table = buildTable();
    return table.get();
}

QString TextLowerCase::apply(QStringView text)
{
    const char16_t *lower = table();
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = lower[text[i].unicode()];
    return result;
}

QVector<char16_t> TextLowerCase::unitsLoweringTo(char16_t unit)
{
    static const std::vector<std::pair<char16_t, char16_t>> changed = buildChangedUnits(table());
    QVector<char16_t> units;
    if (of(unit) == unit)
        units.append(unit);
    // Pairing with 0 finds the first entry for `unit`, as pairs sort by lower case first. For 'k'
    // the result is 'k', 'K' and the Kelvin sign U+212A; for 'K' it is empty, because nothing
    // lowers to a capital K.
    auto it = std::lower_bound(changed.begin(), changed.end(), std::make_pair(unit, char16_t(0)));
    for (; it != changed.end() && it->first == unit; ++it)
        units.append(it->second);
    return units;
}
