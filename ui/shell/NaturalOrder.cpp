/*
 * Orders names by turning each into a key whose plain character comparison gives the natural
 * order. compareKeys is the single rule behind both compare and sort.
 */
#include "ui/shell/NaturalOrder.h"

#include <algorithm>
#include <vector>

namespace {

bool isDigit(QChar c)
{
    // Only ASCII digits form runs; digits of other scripts pass as ordinary characters.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// Letters are case-folded. A run of digits becomes "0", its length without
// leading zeros as one character, then those digits: runs compare by value,
// and against other characters as any digit does.
QString NaturalOrder::sortKey(QStringView name)
{
    QString key;
    key.reserve(name.size() + 4);
    qsizetype i = 0;
    while (i < name.size()) {
        if (!isDigit(name[i])) {
            key.append(name[i++].toCaseFolded());
            continue;
        }
        qsizetype end = i;
        while (end < name.size() && isDigit(name[end]))
            ++end;
        // Stops before the last digit, so "000" keeps one zero and is still a run of length 1.
        while (i < end - 1 && name[i] == QLatin1Char('0'))
            ++i;
        key.append(QLatin1Char('0'));
        // The length precedes the digits, so "2" (length 1) sorts before "10" (length 2).
        key.append(QChar(char16_t(qMin<qsizetype>(end - i, 0xFFFF))));
        key.append(name.mid(i, end - i));
        i = end;
    }
    return key;
}

int NaturalOrder::compareKeys(const QString &keyA, QStringView a, const QString &keyB, QStringView b)
{
    const int order = QStringView(keyA).compare(QStringView(keyB));
    // "a1" and "a01" have the same key; the names themselves then put "a01" first.
    return order != 0 ? order : a.compare(b);
}

int NaturalOrder::compare(QStringView a, QStringView b)
{
    return compareKeys(sortKey(a), a, sortKey(b), b);
}

void NaturalOrder::sort(QStringList &names)
{
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (const QString &name : std::as_const(names))
        keyed.emplace_back(sortKey(name), name);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto &a, const auto &b) { return compareKeys(a.first, a.second, b.first, b.second) < 0; });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = keyed[size_t(i)].second;
}
