#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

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
// and the files that could not be read.
class SummaryTable
{
public:
    enum Sheet { Objects, Rights, Restrictions, Errors, SheetCount };
    enum ObjectField {
        ObjectFile, ExtractKind, ExtractDate, ExtractNumber, ObjectCadastralNumber, Quarter, ObjectKind,
        Address, Area, Purpose, PermittedUse, CadastralValue, Floors, Year, RecordStatus, ObjectFieldCount
    };
    enum RightField {
        RightFile, RightCadastralNumber, Holder, Share, RightKind, RightNumber, RightDate, RightFieldCount
    };
    enum RestrictionField {
        RestrictionFile, RestrictionCadastralNumber, RestrictionKind, RestrictionNumber, RestrictionDate, Term,
        Beneficiary, RestrictionFieldCount
    };
    enum ErrorField { ErrorFile, Reason, ErrorFieldCount };

    SummaryTable();

    const SummarySheet &sheet(Sheet which) const { return m_sheets[which]; }
    const QVector<SummarySheet> &sheets() const { return m_sheets; }
    // Appends an empty row and returns it to be filled by field.
    QStringList &addRow(Sheet which);
    void addError(const QString &file, const QString &reason);
    int rowCount(Sheet which) const { return m_sheets[which].rows.size(); }

private:
    QVector<SummarySheet> m_sheets;
};
