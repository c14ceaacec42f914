#pragma once

#include "engine/table/SummaryTableOutput.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ReplacementFile;
struct SummaryColumn;
struct SummarySheet;

// CSV as spreadsheet programs in a Russian locale open it by a double click:
// UTF-8 with a byte-order mark, ";" between fields, CRLF between rows, a field
// in double quotes when it holds ";", a quote, a line break or edge spaces,
// numbers with a decimal comma, dates as 31.12.2020. Text that a spreadsheet
// would take for a formula ("=…", "@…", "+…" or "-…" that is no number, a
// leading tab or carriage return) gets a leading apostrophe, so that an extract
// cannot smuggle one in; "-", "+", "@" alone and "-5" stay as they are. One file
// a sheet, each written row by row and put in place when every one is complete.
class CsvTableWriter : public SummaryTableOutput
{
public:
    CsvTableWriter();
    ~CsvTableWriter() override;

    static bool readAsFormula(const QString &value);
    static QString guardedText(const QString &value);
    // "dir/out.csv" and "Права" give "dir/out_Права.csv".
    static QString sheetPath(const QString &path, const QString &sheetName);
    static QByteArray sheetText(const SummarySheet &sheet);
    static QString field(const QString &value);

    // Refuses a target protected from writing before anything is written.
    bool open(const QString &path, QString *error);
    void writeRow(SummaryTable::Sheet sheet, const QStringList &row) override;
    bool finish(QString *error) override;

private:
    static QString headerLine(const QVector<SummaryColumn> &columns);
    static QString rowLine(const QVector<SummaryColumn> &columns, const QStringList &row);
    bool append(int sheet, const QByteArray &bytes);

    QVector<SummarySheet> m_sheets;
    std::vector<std::unique_ptr<ReplacementFile>> m_files;
};
