#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class SummaryTable;
class SummaryTableOutput;

// Writes a summary table as a workbook (".xlsx") or as CSV files, one a sheet
// (".csv": "OUT.csv" gives "OUT_Объекты.csv", "OUT_Права.csv", …).
class SummaryTableWriter
{
public:
    enum class Format { Xlsx, Csv, Unknown };

    static Format formatOf(const QString &path);
    // The files that write() makes for path.
    static QStringList outputFiles(const QString &path);
    // An output that takes rows as they are made, for a table too large to
    // keep; null with a Russian message in *error.
    static std::unique_ptr<SummaryTableOutput> open(const QString &path, QString *error);
    // The rows a table keeps. False with a Russian message in *error.
    static bool write(const SummaryTable &table, const QString &path, QString *error);
};
