#pragma once

#include "engine/table/SummaryTableOutput.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <memory>
#include <utility>
#include <vector>

class ReplacementFile;
struct SummaryColumn;
struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

// A workbook through libxlsxwriter: one sheet a part of the table, numbers as
// numbers and dates as dates, a frozen header row with an auto-filter, and
// column widths for the values they hold. Rows go to the workbook's temporary
// files as they come (its constant-memory mode), so memory does not grow with
// the table; a part with more rows than a sheet holds goes on on "Объекты (2)"
// and so on, which notes() tells. The workbook is written beside its target
// and renamed over it once complete.
class XlsxTableWriter : public SummaryTableOutput
{
public:
    // Rows of one sheet, the header row among them.
    static constexpr int maxSheetRows = 1048576;

    XlsxTableWriter();
    ~XlsxTableWriter() override;

    // A value as a text cell takes it: cut to what a cell holds, and a literal
    // "_xHHHH_" escaped ("_x005F_xHHHH_"), which a spreadsheet would otherwise
    // read as the escape of a character.
    static QByteArray cellText(const QString &value);

    // Refuses a target protected from writing before anything is written.
    bool open(const QString &path, QString *error);
    void writeRow(SummaryTable::Sheet sheet, const QStringList &row) override;
    bool finish(QString *error) override;

private:
    // A part of the table and the sheet its rows go to now.
    struct Part
    {
        QString name;
        QVector<SummaryColumn> columns;
        QVector<lxw_format *> numberFormats;
        lxw_worksheet *worksheet = nullptr;
        int rows = 0; // on the current sheet, below its header
        int sheets = 0;
    };

    bool addSheet(Part &part);
    void endSheet(Part &part);
    bool writeCells(Part &part, const QStringList &row);
    // The bytes of rows each sheet holds in its temporary file; empty on a failure.
    std::vector<qint64> flushSheets();
    bool holdsSheets(const std::vector<qint64> &sheetBytes) const;
    void discard();

    std::unique_ptr<ReplacementFile> m_file;
    lxw_workbook *m_workbook = nullptr;
    // Every sheet in the order of the workbook, and its name.
    std::vector<std::pair<lxw_worksheet *, QString>> m_worksheets;
    lxw_format *m_header = nullptr;
    lxw_format *m_date = nullptr;
    std::vector<Part> m_parts;
};
