#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The order of names in the shell controls: letters without regard to case,
// runs of digits by their numeric value ("file2" before "file10"); names equal
// in that respect fall back to their exact characters, so the order is total.
class NaturalOrder
{
public:
    // A text whose plain character order is the natural order of the name.
    static QString sortKey(QStringView name);
    // Negative, zero or positive as a sorts before, equal to or after b.
    static int compare(QStringView a, QStringView b);
    static int compareKeys(const QString &keyA, QStringView a, const QString &keyB, QStringView b);
    static bool lessThan(QStringView a, QStringView b) { return compare(a, b) < 0; }
    // Sorts names, working out each key once.
    static void sort(QStringList &names);
};
