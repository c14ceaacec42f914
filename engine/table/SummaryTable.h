#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

// One column of a summary sheet: its title, how its values are typed in a
// spreadsheet and its width in characters.
struct SummaryColumn
{
    enum class Type { Text, Number, Date };
    QString title;
    Type type = Type::Text;
    double width = 12;
    // The number format of a number column in a workbook; empty: general.
    QString numberFormat = QString();
};

struct SummarySheet
{
    QString name;
    QVector<SummaryColumn> columns;
    // Values as the extract gives them (dates and numbers as text); the writers type them.
    QVector<QStringList> rows;
};

// The table of many extracts: objects, rights, restrictions and encumbrances,
// and the files that could not be read. Rows are kept in memory, or, with a
// row sink, handed over as soon as they are complete and not kept.
class SummaryTable
{
public:
    enum Sheet { Objects, Rights, Restrictions, Errors, SheetCount };
    enum ObjectField {
        ObjectFile,
        ExtractKind,
        ExtractDate,
        ExtractNumber,
        ObjectCadastralNumber,
        Quarter,
        ObjectKind,
        Address,
        Area,
        Purpose,
        PermittedUse,
        CadastralValue,
        Floors,
        Year,
        RecordStatus,
        ObjectFieldCount
    };
    enum RightField {
        RightFile,
        RightCadastralNumber,
        Holder,
        Share,
        RightKind,
        RightNumber,
        RightDate,
        RightFieldCount
    };
    enum RestrictionField {
        RestrictionFile,
        RestrictionCadastralNumber,
        RestrictionKind,
        RestrictionNumber,
        RestrictionDate,
        Term,
        Beneficiary,
        RestrictionFieldCount
    };
    enum ErrorField { ErrorFile, Reason, ErrorFieldCount };

    using RowSink = std::function<void(Sheet which, const QStringList &row)>;

    SummaryTable();

    // The sheets with their columns and no rows.
    static QVector<SummarySheet> layout();

    const SummarySheet &sheet(Sheet which) const { return m_sheets[which]; }
    const QVector<SummarySheet> &sheets() const { return m_sheets; }
    // Appends an empty row and returns it to be filled by field; the reference
    // holds until the next row of the same sheet is added.
    QStringList &addRow(Sheet which);
    void addError(const QString &file, const QString &reason);
    // Every row added, kept or handed over.
    int rowCount(Sheet which) const { return m_counts[which]; }

    // From now on a row goes to sink when the next row of its sheet is added
    // or flush() is called; a sheet then keeps only the row being filled.
    void setRowSink(RowSink sink);
    // Hands the rows still kept to the sink.
    void flush();

private:
    void handOver(Sheet which);

    QVector<SummarySheet> m_sheets;
    std::array<int, SheetCount> m_counts{};
    RowSink m_sink;
};
