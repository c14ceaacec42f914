/*
 * Writes the summary table as one workbook with libxlsxwriter, a worksheet for each sheet. The
 * library writes to a temporary file beside the target, which takes the target's name only after
 * the workbook has closed without error. Both the sheets and the closing report through one
 * problem text, and the first failure is the one told to the caller. The order matters: formats
 * are made before the sheets that use them, and cells are written row by row.
 */
#include "table/XlsxTableWriter.h"

#include "table/SummaryTable.h"
#include "table/TableValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace {

// A cell holds at most 32,767 characters.
constexpr int kMaxCellChars = 32000;

QByteArray cellText(const QString &value)
{
    if (value.size() <= kMaxCellChars)
        return value.toUtf8();
    // A character outside the basic plane takes two QChars. When the first half would be the last
    // one kept, the cut moves from 32000 to 31999 so that no half is left; the ellipsis then
    // brings the text to 32000, otherwise to 32001.
    int cut = kMaxCellChars;
    if (value.at(cut - 1).isHighSurrogate())
        --cut;
    return (value.left(cut) + QChar(0x2026)).toUtf8();
}

// Here error must not be null: it is written without a check. A false result leaves the workbook
// open for the caller to close.
bool writeSheet(lxw_workbook *workbook, const SummarySheet &sheet, lxw_format *header, lxw_format *date,
                QString *error)
{
    const QByteArray name = sheet.name.toUtf8();
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, name.constData());
    if (!worksheet) {
        *error = QStringLiteral("не удалось создать лист «%1»").arg(sheet.name);
        return false;
    }
    // One entry per column; null stands for the general format. The formats belong to the
    // workbook, which frees them on closing.
    QVector<lxw_format *> numberFormats(sheet.columns.size(), nullptr);
    for (int c = 0; c < sheet.columns.size(); ++c) {
        const SummaryColumn &column = sheet.columns.at(c);
        if (!column.numberFormat.isEmpty()) {
            numberFormats[c] = workbook_add_format(workbook);
            format_set_num_format(numberFormats[c], column.numberFormat.toUtf8().constData());
        }
        worksheet_set_column(worksheet, lxw_col_t(c), lxw_col_t(c), column.width,
                             column.type == SummaryColumn::Type::Date ? date : numberFormats[c]);
    }
    // Rows go out in order: the workbook keeps at most one row in memory.
    for (int c = 0; c < sheet.columns.size(); ++c)
        worksheet_write_string(worksheet, 0, lxw_col_t(c), sheet.columns.at(c).title.toUtf8().constData(), header);
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QStringList &row = sheet.rows.at(r);
        // Row 0 holds the titles, so the first data row goes to row 1.
        const lxw_row_t at = lxw_row_t(r + 1);
        for (int c = 0; c < sheet.columns.size() && c < row.size(); ++c) {
            const QString &value = row.at(c);
            if (value.isEmpty())
                continue;
            // Numbers and dates typed, anything else (or a value that is neither) as text.
            const SummaryColumn::Type type = sheet.columns.at(c).type;
            const std::optional<double> number =
                type == SummaryColumn::Type::Number ? TableValue::number(value) : std::nullopt;
            const std::optional<QDate> day = type == SummaryColumn::Type::Date ? TableValue::date(value) : std::nullopt;
            lxw_error result = LXW_NO_ERROR;
            if (number) {
                result = worksheet_write_number(worksheet, at, lxw_col_t(c), *number, numberFormats[c]);
            } else if (day) {
                lxw_datetime stamp{day->year(), day->month(), day->day(), 0, 0, 0};
                result = worksheet_write_datetime(worksheet, at, lxw_col_t(c), &stamp, date);
            } else {
                result = worksheet_write_string(worksheet, at, lxw_col_t(c), cellText(value).constData(), nullptr);
            }
            if (result != LXW_NO_ERROR) {
                *error = QString::fromUtf8(lxw_strerror(result));
                return false;
            }
        }
    }
    // The title row stays in view while scrolling. The filter runs from the titles to the last
    // data row: 3 rows end at row 3, and an empty sheet has the titles alone.
    worksheet_freeze_panes(worksheet, 1, 0);
    worksheet_autofilter(worksheet, 0, 0, lxw_row_t(sheet.rows.size()), lxw_col_t(sheet.columns.size() - 1));
    return true;
}

} // namespace

bool XlsxTableWriter::write(const SummaryTable &table, const QString &path, QString *error)
{
    QString problem;
    const QFileInfo target(path);
    // A name beside the target: the rename at the end does not cross file systems.
    QTemporaryFile partial(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!partial.open()) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, partial.errorString());
        return false;
    }
    // Opening was needed only to create the file under a unique name; the library opens it again
    // by that name. Until auto-removal is switched off, each return deletes it.
    partial.close();
    const QByteArray partialName = QFile::encodeName(partial.fileName());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Kept in a variable because options holds only a pointer to its bytes.
    const QByteArray temporaryFolder = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char *>(temporaryFolder.constData());
    lxw_workbook *workbook = workbook_new_opt(partialName.constData(), &options);
    if (!workbook) {
        if (error)
            *error = QStringLiteral("Не удалось создать книгу «%1».").arg(path);
        return false;
    }
    lxw_format *header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    format_set_text_wrap(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "dd.mm.yyyy");

    bool written = true;
    for (const SummarySheet &sheet : table.sheets()) {
        if (!writeSheet(workbook, sheet, header, date, &problem)) {
            written = false;
            break;
        }
    }
    // Closing also frees the workbook, so it is called after a failed sheet too. Its own error
    // counts only when the sheets went well, which keeps the earlier reason.
    const lxw_error closed = workbook_close(workbook);
    if (written && closed != LXW_NO_ERROR) {
        written = false;
        problem = QString::fromUtf8(lxw_strerror(closed));
    }
    if (written) {
        // QFile's rename does not replace an existing file, so the old one has to go first, and it
        // goes only once the new workbook is complete.
        QFile::remove(path);
        if (!partial.rename(path)) {
            written = false;
            problem = partial.errorString();
        } else {
            // After the rename the object refers to the target's name, and auto-removal would
            // delete the finished workbook.
            partial.setAutoRemove(false);
            // Temporary files are created for the owner alone; this gives the result the
            // permissions 0644. A failure here does not change the outcome.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    if (!written && error)
        *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, problem);
    return written;
}
