#pragma once

#include <QString>

class SummaryTable;

// A workbook through libxlsxwriter: one sheet a part of the table, numbers as
// numbers and dates as dates, a frozen header row with an auto-filter, and
// column widths for the values they hold.
class XlsxTableWriter
{
public:
    // Written beside path first and renamed over it once complete.
    static bool write(const SummaryTable &table, const QString &path, QString *error);
};
