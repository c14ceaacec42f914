/*
 * Chooses by the suffix of the target path which kind of output takes a table's rows, and copies a
 * kept table into it. formatOf() makes the choice for both outputFiles() and open(), so the names
 * foretold and the files written follow one rule. write() builds on open(): it passes the rows on
 * sheet by sheet and then calls finish(), which puts the result in place.
 */
#include "engine/table/SummaryTableWriter.h"

#include "engine/table/CsvTableWriter.h"
#include "engine/table/SummaryTable.h"
#include "engine/table/XlsxTableWriter.h"

#include <QFileInfo>

SummaryTableWriter::Format SummaryTableWriter::formatOf(const QString &path)
{
    // Only the part after the last dot counts, in any letter case: "a.b.XLSX" is a workbook.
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
        for (const SummarySheet &sheet : SummaryTable::layout())
            files.append(CsvTableWriter::sheetPath(path, sheet.name));
        return files;
    }
    case Format::Unknown:
        break;
    }
    return {};
}

std::unique_ptr<SummaryTableOutput> SummaryTableWriter::open(const QString &path, QString *error)
{
    switch (formatOf(path)) {
    case Format::Xlsx: {
        auto workbook = std::make_unique<XlsxTableWriter>();
        if (workbook->open(path, error))
            return workbook;
        return nullptr;
    }
    case Format::Csv: {
        auto files = std::make_unique<CsvTableWriter>();
        if (files->open(path, error))
            return files;
        return nullptr;
    }
    case Format::Unknown:
        break;
    }
    *error = QStringLiteral("Имя файла «%1» должно оканчиваться на .xlsx или .csv.").arg(path);
    return nullptr;
}

bool SummaryTableWriter::write(const SummaryTable &table, const QString &path, QString *error)
{
    // open() and finish() get a string of their own, because the caller may pass a null error.
    QString problem;
    const std::unique_ptr<SummaryTableOutput> output = open(path, &problem);
    if (output) {
        // The loop needs no check for failure: rows after one are dropped, and finish() returns
        // it.
        for (int sheet = 0; sheet < SummaryTable::SheetCount; ++sheet) {
            for (const QStringList &row : table.sheet(SummaryTable::Sheet(sheet)).rows)
                output->writeRow(SummaryTable::Sheet(sheet), row);
        }
        if (output->finish(&problem))
            return true;
    }
    if (error)
        *error = problem;
    return false;
}
