#include "ui/shell/ShellListEntry.h"

#include "ui/shell/NaturalOrder.h"

int ShellListEntry::compare(const ShellListEntry &a, const ShellListEntry &b)
{
    if (a.isDir != b.isDir)
        return a.isDir ? -1 : 1;
    return NaturalOrder::compareKeys(a.sortKey, a.name, b.sortKey, b.name);
}

bool ShellListEntry::precedes(const ShellListEntry &a, const ShellListEntry &b)
{
    return compare(a, b) < 0;
}
