#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class SummaryTable;
struct SummarySheet;

// CSV as spreadsheet programs in a Russian locale open it by a double click:
// UTF-8 with a byte-order mark, ";" between fields, CRLF between rows, a field
// in double quotes when it holds ";", a quote, a line break or edge spaces,
// numbers with a decimal comma, dates as 31.12.2020. Text that a spreadsheet
// would take for a formula ("=…", "+…", "@…", "-…" that is no number) gets a
// leading apostrophe, so that an extract cannot smuggle one in.
class CsvTableWriter
{
public:
    static QString guardedText(const QString &value);
    // "dir/out.csv" and "Права" give "dir/out_Права.csv".
    static QString sheetPath(const QString &path, const QString &sheetName);
    static QByteArray sheetText(const SummarySheet &sheet);
    static QString field(const QString &value);
    static bool write(const SummaryTable &table, const QString &path, QString *error);
};
