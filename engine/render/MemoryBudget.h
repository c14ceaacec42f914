#pragma once

#include <QString>

// How much memory showing one extract may take by default: half of the
// computer's physical memory, so that a file too large for it is refused
// before the system starts swapping.
class MemoryBudget
{
public:
    // Half of MemTotal in meminfoPath; 0 when it cannot be read.
    static qint64 defaultBytes(const QString &meminfoPath = QStringLiteral("/proc/meminfo"));
    // The file's MemTotal in bytes; 0 when it names none.
    static qint64 physicalBytes(const QByteArray &meminfo);
};
