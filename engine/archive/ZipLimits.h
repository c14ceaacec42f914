#pragma once

#include <QtGlobal>

// Bounds that keep a hostile ZIP (a "ZIP bomb", a flood of entries) from
// filling the disk or the memory.
struct ZipLimits
{
    // Everything unpacked from one ZIP, inner ZIPs included.
    qint64 maxTotalBytes = 2LL * 1024 * 1024 * 1024;
    // Unpacked size over compressed size of one entry; extracts compress
    // 10 to 30 times, deflate at most about 1000 times.
    qint64 maxRatio = 200;
    // Entries smaller than this are not held to the ratio.
    qint64 ratioFloorBytes = 1024 * 1024;
    int maxEntries = 10000;
};
