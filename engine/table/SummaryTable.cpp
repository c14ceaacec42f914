/*
 * Defines the columns of the summary's four sheets and holds their rows. Cells are addressed by
 * position, so the order of columns here and the indices used by the code that fills the rows must
 * agree. Without a sink the rows pile up in memory; with one, each sheet keeps at most its latest
 * row, which is handed over when the next is added or on a flush.
 */
#include "engine/table/SummaryTable.h"

namespace {

using Type = SummaryColumn::Type;

// The columns follow the order in which addObject fills them, from ObjectFile to RecordStatus.
// Moving one here without its index would put values under the wrong heading.
SummarySheet objectsSheet()
{
    return {QStringLiteral("Объекты"),
            {{QStringLiteral("Файл"), Type::Text, 30},
             {QStringLiteral("Вид выписки"), Type::Text, 30},
             {QStringLiteral("Дата выписки"), Type::Date, 12},
             {QStringLiteral("Номер выписки"), Type::Text, 24},
             {QStringLiteral("Кадастровый номер"), Type::Text, 22},
             {QStringLiteral("Кадастровый квартал"), Type::Text, 18},
             {QStringLiteral("Вид объекта"), Type::Text, 20},
             {QStringLiteral("Адрес"), Type::Text, 50},
             {QStringLiteral("Площадь, кв. м"), Type::Number, 12},
             {QStringLiteral("Категория или назначение"), Type::Text, 30},
             {QStringLiteral("Разрешённое использование"), Type::Text, 30},
             {QStringLiteral("Кадастровая стоимость, руб."), Type::Number, 18, QStringLiteral("#,##0.00")},
             {QStringLiteral("Этажность"), Type::Number, 10},
             {QStringLiteral("Год"), Type::Number, 8},
             {QStringLiteral("Статус записи"), Type::Text, 18}},
            {}};
}

SummarySheet rightsSheet()
{
    return {QStringLiteral("Права"),
            {{QStringLiteral("Файл"), Type::Text, 30},
             {QStringLiteral("Кадастровый номер"), Type::Text, 22},
             {QStringLiteral("Правообладатель"), Type::Text, 40},
             {QStringLiteral("Доля"), Type::Text, 10},
             {QStringLiteral("Вид права"), Type::Text, 30},
             {QStringLiteral("Номер регистрации"), Type::Text, 30},
             {QStringLiteral("Дата регистрации"), Type::Date, 12}},
            {}};
}

SummarySheet restrictionsSheet()
{
    return {QStringLiteral("Ограничения"),
            {{QStringLiteral("Файл"), Type::Text, 30},
             {QStringLiteral("Кадастровый номер"), Type::Text, 22},
             {QStringLiteral("Вид"), Type::Text, 30},
             {QStringLiteral("Номер регистрации"), Type::Text, 30},
             {QStringLiteral("Дата регистрации"), Type::Date, 12},
             {QStringLiteral("Срок"), Type::Text, 30},
             {QStringLiteral("В пользу кого"), Type::Text, 40}},
            {}};
}

SummarySheet errorsSheet()
{
    return {QStringLiteral("Ошибки"),
            {{QStringLiteral("Файл"), Type::Text, 40}, {QStringLiteral("Причина"), Type::Text, 80}},
            {}};
}

} // namespace

SummaryTable::SummaryTable() : m_sheets(layout()) {}

QVector<SummarySheet> SummaryTable::layout()
{
    // The order must match the Sheet values, which index this list directly.
    return {objectsSheet(), rightsSheet(), restrictionsSheet(), errorsSheet()};
}

QStringList &SummaryTable::addRow(Sheet which)
{
    // The earlier row goes out now, not when it was added, because its caller was still filling it
    // then.
    handOver(which);
    // Counted apart from the rows, since handing them over empties the list.
    ++m_counts[which];
    SummarySheet &target = m_sheets[which];
    QStringList row;
    row.reserve(target.columns.size());
    // reserve() leaves the row's size at zero; the empty strings make every column index valid for
    // assignment.
    for (int i = 0; i < target.columns.size(); ++i)
        row.append(QString());
    target.rows.append(row);
    // The reference holds only until the next row of this sheet is added or the rows are flushed.
    return target.rows.last();
}

void SummaryTable::addError(const QString &file, const QString &reason)
{
    QStringList &row = addRow(Errors);
    row[ErrorFile] = file;
    row[Reason] = reason;
}

void SummaryTable::setRowSink(RowSink sink)
{
    m_sink = std::move(sink);
    // Rows gathered before the sink was set are delivered at once, sheet by sheet.
    flush();
}

// Needed after the last addRow when a sink is set, or the final row of each sheet would stay
// behind.
void SummaryTable::flush()
{
    for (int which = 0; which < SheetCount; ++which)
        handOver(Sheet(which));
}

void SummaryTable::handOver(Sheet which)
{
    if (!m_sink)
        return;
    QVector<QStringList> &rows = m_sheets[which].rows;
    for (const QStringList &row : std::as_const(rows))
        m_sink(which, row);
    rows.clear();
}
