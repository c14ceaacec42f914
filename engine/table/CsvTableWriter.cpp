/*
 * Writes the sheets of a summary table as separate CSV files with semicolons, in UTF-8. open()
 * creates a file per sheet and writes its header, writeRow() adds rows, and finish() closes the
 * files and puts them in place of their targets. The first two lists, sheets and files, share one
 * index. A write error is kept and stops further writing until finish() reports it.
 */
#include "engine/table/CsvTableWriter.h"

#include "engine/table/ReplacementFile.h"
#include "engine/table/SummaryTable.h"
#include "engine/table/TableValue.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {

// Tells spreadsheets that the text is UTF-8; without it some read Cyrillic in a local code page.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

} // namespace

CsvTableWriter::CsvTableWriter() = default;

CsvTableWriter::~CsvTableWriter() = default;

// Sheet "A" of "/tmp/out.CSV" goes to "/tmp/out_A.csv": the extension is dropped in any letter
// case and added again after the sheet's name.
QString CsvTableWriter::sheetPath(const QString &path, const QString &sheetName)
{
    const QFileInfo info(path);
    QString base = info.fileName();
    if (base.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        base.chop(4);
    return info.dir().filePath(base + QLatin1Char('_') + sheetName + QStringLiteral(".csv"));
}

// Quotes a value that holds a separator, a quote or a line break, or that has white space at
// either end, which a reader might trim. Quotes inside are doubled, so a"b becomes "a""b".
QString CsvTableWriter::field(const QString &value)
{
    const bool quoted = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"'))
                        || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))
                        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quoted)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Tells whether a spreadsheet would take the value for a formula. "=A1" and "@A" are such values,
// while "-" and "---" are not; after a sign, text that TableValue reads as a number passes as
// well.
bool CsvTableWriter::readAsFormula(const QString &value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('\t') || first == QLatin1Char('\r'))
        return true;
    // A sign or "@" alone, a row of dashes or a number with its sign is text or a
    // number to a spreadsheet; followed by anything else it starts a formula.
    if (first == QLatin1Char('@'))
        return value.size() > 1;
    if (first != QLatin1Char('-') && first != QLatin1Char('+'))
        return false;
    const bool dashes = std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c == QLatin1Char('-'); });
    return !dashes && value.size() > 1 && !TableValue::number(value);
}

// The leading apostrophe makes the value start with a character that begins no formula.
QString CsvTableWriter::guardedText(const QString &value)
{
    return readAsFormula(value) ? QLatin1Char('\'') + value : value;
}

QString CsvTableWriter::headerLine(const QVector<SummaryColumn> &columns)
{
    QStringList header;
    for (const SummaryColumn &column : columns)
        header.append(field(column.title));
    return header.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

QString CsvTableWriter::rowLine(const QVector<SummaryColumn> &columns, const QStringList &row)
{
    QStringList fields;
    for (int i = 0; i < columns.size(); ++i) {
        // A row shorter than the columns gives empty fields, and extra cells are ignored, so each
        // line has as many fields as the header.
        QString value = row.value(i);
        if (columns.at(i).type == SummaryColumn::Type::Number) {
            // Text that is not a number stays as it is in a number column.
            if (const std::optional<double> number = TableValue::number(value))
                value = TableValue::localNumber(*number);
        } else if (columns.at(i).type == SummaryColumn::Type::Date) {
            value = TableValue::dateText(value);
        }
        // Guarded before quoting: field() may put a quote in front, and readAsFormula() would then
        // no longer see the "=" behind it.
        fields.append(field(guardedText(value)));
    }
    return fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

// Gives a whole sheet in memory, with the same mark, header and row format that open() and
// writeRow() put in a file.
QByteArray CsvTableWriter::sheetText(const SummarySheet &sheet)
{
    QString text = headerLine(sheet.columns);
    for (const QStringList &row : sheet.rows)
        text += rowLine(sheet.columns, row);
    return kByteOrderMark + text.toUtf8();
}

bool CsvTableWriter::open(const QString &path, QString *error)
{
    m_sheets = SummaryTable::layout();
    m_files.clear();
    for (const SummarySheet &sheet : std::as_const(m_sheets)) {
        m_files.push_back(std::make_unique<ReplacementFile>(sheetPath(path, sheet.name)));
        if (!m_files.back()->create(error)) {
            m_files.clear();
            return false;
        }
        // The file just added is the last one, so its index is the size less one: 0 for the first
        // sheet.
        if (!append(int(m_files.size()) - 1, kByteOrderMark + headerLine(sheet.columns).toUtf8())) {
            *error = this->error();
            m_files.clear();
            return false;
        }
    }
    return true;
}

// Rows are dropped without a message after an error or when no file is open for the sheet;
// finish() reports the failure.
void CsvTableWriter::writeRow(SummaryTable::Sheet sheet, const QStringList &row)
{
    if (!failed() && sheet < int(m_files.size()))
        append(sheet, rowLine(m_sheets.at(sheet).columns, row).toUtf8());
}

bool CsvTableWriter::append(int sheet, const QByteArray &bytes)
{
    QFile &file = m_files.at(size_t(sheet))->file();
    // Cleared so that a code left by an earlier call is not taken for the reason of this write. If
    // the system gives no reason, Qt's own text is used.
    errno = 0;
    if (file.write(bytes) == bytes.size())
        return true;
    const QString reason = ReplacementFile::systemReason(errno);
    setError(QStringLiteral("Не удалось записать файл «%1»: %2.")
                 .arg(m_files.at(size_t(sheet))->target(), reason.isEmpty() ? file.errorString() : reason));
    return false;
}

bool CsvTableWriter::finish(QString *error)
{
    if (m_files.empty())
        setError(QStringLiteral("Таблица не открыта для записи."));
    // Every file complete before the first one replaces its target.
    for (int pass = 0; pass < 2 && !failed(); ++pass) {
        // The first pass closes and the second commits. The break leaves only this inner loop;
        // failed() then ends the outer one, so an error in closing means that no file is
        // committed.
        for (const std::unique_ptr<ReplacementFile> &file : m_files) {
            QString problem;
            if (!(pass == 0 ? file->close(&problem) : file->commit(&problem))) {
                setError(problem);
                break;
            }
        }
    }
    // The writer is empty after this, whatever the outcome, and needs open() before it can write
    // again.
    m_files.clear();
    if (failed())
        *error = this->error();
    return !failed();
}
