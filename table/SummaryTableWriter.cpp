/*
 * Chooses the table's output format by the ending of the path and passes the work to the writer of
 * that format. The list of output files follows the same choice, so a caller can learn the names
 * before anything is written.
 */
#include "table/SummaryTableWriter.h"

#include "table/CsvTableWriter.h"
#include "table/SummaryTable.h"
#include "table/XlsxTableWriter.h"

#include <QFileInfo>

SummaryTableWriter::Format SummaryTableWriter::formatOf(const QString &path)
{
    // Only the part after the last dot counts, in any letter case: "Report.2020.XLSX" is a
    // workbook.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return Format::Xlsx;
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    return Format::Unknown;
}

QStringList SummaryTableWriter::outputFiles(const QString &path)
{
    switch (formatOf(path)) {
    case Format::Xlsx:
        return {path};
    case Format::Csv: {
        QStringList files;
        // This table serves only for its sheet names; sheetPath is also what CsvTableWriter::write
        // uses, so the names agree.
        const SummaryTable names;
        for (const SummarySheet &sheet : names.sheets())
            files.append(CsvTableWriter::sheetPath(path, sheet.name));
        return files;
    }
    case Format::Unknown:
        break;
    }
    return {};
}

bool SummaryTableWriter::write(const SummaryTable &table, const QString &path, QString *error)
{
    switch (formatOf(path)) {
    case Format::Xlsx:
        return XlsxTableWriter::write(table, path, error);
    case Format::Csv:
        return CsvTableWriter::write(table, path, error);
    case Format::Unknown:
        break;
    }
    if (error)
        *error = QStringLiteral("Имя файла «%1» должно оканчиваться на .xlsx или .csv.").arg(path);
    return false;
}
