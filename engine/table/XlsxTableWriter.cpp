/*
 * Streams a summary table into an .xlsx file through libxlsxwriter and checks that what was
 * written is complete. open() creates the temporary file, the workbook, its shared formats and the
 * first sheet of each part; writeRow() adds one row at a time and goes on to a further sheet when
 * one is full; finish() flushes, closes, inspects and commits. The first error stops further rows
 * and makes finish() fail. m_parts and m_worksheets hold pointers into the workbook, so discard()
 * clears them along with it.
 */
#include "engine/table/XlsxTableWriter.h"

#include "engine/archive/ZipArchive.h"
#include "engine/table/ReplacementFile.h"
#include "engine/table/SummaryTable.h"
#include "engine/table/TableValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A cell holds at most 32,767 characters.
constexpr int kMaxCellChars = 32000;

// The header states the limit as its own number, since it doesn't include the library; the row
// arithmetic below holds only while both agree.
static_assert(XlsxTableWriter::maxSheetRows == LXW_ROW_MAX);

// libxlsxwriter prints its own English complaints to standard error when it
// cannot create or pack a file; we say it ourselves, in Russian.
class QuietStandardError
{
public:
    // Text already buffered goes out to the real standard error first. The saved copy is numbered
    // 3 or above, clear of the standard descriptors. If either descriptor can't be had, standard
    // error stays as it is.
    QuietStandardError()
    {
        std::fflush(stderr);
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && sink >= 0)
            ::dup2(sink, STDERR_FILENO);
        if (sink >= 0)
            ::close(sink);
    }
    ~QuietStandardError()
    {
        // What the library left in the buffer must go to the null device before the real
        // descriptor is put back.
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int m_saved = -1;
};

// libxlsxwriter's errors in Russian; its own texts are English.
QString errorText(lxw_error error, int systemError)
{
    // Gives a fragment without a full stop, to be set into a caller's sentence. The cases that
    // return at once explain themselves; those that break get the system's reason added, if there
    // is one.
    QString text;
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("не хватило памяти");
    case LXW_ERROR_CREATING_XLSX_FILE:
        text = QStringLiteral("не удалось создать файл книги");
        break;
    case LXW_ERROR_CREATING_TMPFILE:
        text = QStringLiteral("не удалось создать временный файл в папке таблицы");
        break;
    case LXW_ERROR_READING_TMPFILE:
        text = QStringLiteral("не удалось прочитать временный файл");
        break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        text = QStringLiteral("не удалось упаковать книгу");
        break;
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        return QStringLiteral("часть книги больше 4 ГБ, такую книгу не упаковать");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("текст длиннее, чем вмещает ячейка");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("строка или столбец за пределами листа");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("недопустимое имя листа");
    default:
        return QStringLiteral("ошибка библиотеки записи книг (код %1)").arg(int(error));
    }
    const QString reason = ReplacementFile::systemReason(systemError);
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// "_xHHHH_" starts at i: spreadsheets read it as the character HHHH.
bool startsEscape(const QString &value, int i)
{
    // Seven characters are needed, so the length is tested before any at(): "_x0041_" passes,
    // "_x0041" doesn't.
    if (i + 6 >= value.size() || value.at(i) != QLatin1Char('_') || value.at(i + 1) != QLatin1Char('x')
        || value.at(i + 6) != QLatin1Char('_'))
        return false;
    for (int k = i + 2; k < i + 6; ++k) {
        if (!isHexDigit(value.at(k)))
            return false;
    }
    return true;
}

} // namespace

// Constructor and destructor are defined here, where ReplacementFile is a complete type, as the
// unique_ptr to it needs.
XlsxTableWriter::XlsxTableWriter() = default;

XlsxTableWriter::~XlsxTableWriter()
{
    discard();
}

QByteArray XlsxTableWriter::cellText(const QString &value)
{
    // Short text with no "_x" can't need a cut or an escape and is converted as it is.
    if (value.size() <= kMaxCellChars && !value.contains(QLatin1String("_x")))
        return value.toUtf8();
    QString text;
    text.reserve(std::min<qsizetype>(value.size(), kMaxCellChars) + 1);
    for (int i = 0; i < value.size(); ++i) {
        // A surrogate pair moves as one piece, so the cut can't leave half a character.
        const bool pair = value.at(i).isHighSurrogate() && i + 1 < value.size();
        // Only the underscore is replaced: "_x0041_" becomes "_x005F_" followed by "x0041_",
        // copied character by character. The length is counted after this, so the replacement is
        // never split and takes seven characters of the limit.
        const QString piece = startsEscape(value, i) ? QStringLiteral("_x005F_") : value.mid(i, pair ? 2 : 1);
        if (text.size() + piece.size() > kMaxCellChars) {
            text += QChar(0x2026);
            break;
        }
        text += piece;
        if (pair)
            ++i;
    }
    return text.toUtf8();
}

bool XlsxTableWriter::open(const QString &path, QString *error)
{
    discard();
    m_file = std::make_unique<ReplacementFile>(path);
    if (!m_file->create(error)) {
        m_file.reset();
        return false;
    }
    // libxlsxwriter writes the file under its own name.
    m_file->file().close();
    const QByteArray fileName = QFile::encodeName(m_file->temporaryPath());
    // Its temporary files (unlinked at once) beside the table: where there is room for it.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_file->temporaryPath()).absolutePath());
    lxw_workbook_options options{};
    // In this mode a row can't be changed once a later one has begun, which is why the header is
    // written first and rows only go downwards.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(folder.constData());
    {
        const QuietStandardError quiet;
        m_workbook = workbook_new_opt(fileName.constData(), &options);
    }
    if (!m_workbook) {
        *error = QStringLiteral("Не удалось записать файл «%1»: не хватило памяти.").arg(path);
        m_file.reset();
        return false;
    }
    m_header = workbook_add_format(m_workbook);
    format_set_bold(m_header);
    format_set_bottom(m_header, LXW_BORDER_THIN);
    format_set_text_wrap(m_header);
    format_set_align(m_header, LXW_ALIGN_VERTICAL_TOP);
    m_date = workbook_add_format(m_workbook);
    format_set_num_format(m_date, "dd.mm.yyyy");

    // The parts follow the order of layout(), and writeRow() finds them by the Sheet value as an
    // index; the two orders must agree.
    for (const SummarySheet &sheet : SummaryTable::layout()) {
        Part part;
        part.name = sheet.name;
        part.columns = sheet.columns;
        for (const SummaryColumn &column : sheet.columns) {
            lxw_format *format = nullptr;
            if (!column.numberFormat.isEmpty()) {
                format = workbook_add_format(m_workbook);
                format_set_num_format(format, column.numberFormat.toUtf8().constData());
            }
            part.numberFormats.append(format);
        }
        m_parts.push_back(part);
        // addSheet() must get the stored element, not the local copy, since it sets the worksheet
        // that later rows use.
        if (!addSheet(m_parts.back())) {
            *error = QStringLiteral("Не удалось записать файл «%1»: %2.").arg(m_file->target(), this->error());
            discard();
            return false;
        }
    }
    return true;
}

bool XlsxTableWriter::addSheet(Part &part)
{
    // The first sheet has the part's plain name, the second is "Объекты (2)" and so on; the row
    // count starts again on each.
    ++part.sheets;
    part.rows = 0;
    const QString name = part.sheets == 1 ? part.name : QStringLiteral("%1 (%2)").arg(part.name).arg(part.sheets);
    errno = 0;
    {
        const QuietStandardError quiet;
        part.worksheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
    }
    if (!part.worksheet) {
        setError(
            QStringLiteral("не удалось создать лист «%1»: %2").arg(name, errorText(LXW_ERROR_CREATING_TMPFILE, errno)));
        return false;
    }
    // The order must stay that of creation: holdsSheets() finds the sheets in the finished file by
    // their place in this list, the first being sheet1.xml.
    m_worksheets.emplace_back(part.worksheet, name);
    for (int c = 0; c < part.columns.size(); ++c) {
        const SummaryColumn &column = part.columns.at(c);
        worksheet_set_column(part.worksheet, lxw_col_t(c), lxw_col_t(c), column.width,
                             column.type == SummaryColumn::Type::Date ? m_date : part.numberFormats.at(c));
        // The header takes row 0, so the first row of data has the index 1.
        worksheet_write_string(part.worksheet, 0, lxw_col_t(c), column.title.toUtf8().constData(), m_header);
    }
    worksheet_freeze_panes(part.worksheet, 1, 0);
    if (part.sheets > 1) {
        addNote(QStringLiteral("На листе «%1» больше строк, чем вмещает лист книги (%2 вместе с заголовком): "
                               "продолжение на листе «%3».")
                    .arg(part.name, QLocale(QLocale::Russian).toString(maxSheetRows), name));
    }
    return true;
}

void XlsxTableWriter::endSheet(Part &part)
{
    // rows counts from below the header, so it is also the index of the last row: with 5 rows the
    // filter spans 0 to 5, with none the header alone.
    worksheet_autofilter(part.worksheet, 0, 0, lxw_row_t(part.rows), lxw_col_t(part.columns.size() - 1));
}

void XlsxTableWriter::writeRow(SummaryTable::Sheet sheet, const QStringList &row)
{
    if (failed() || !m_workbook || sheet >= int(m_parts.size()))
        return;
    Part &part = m_parts[size_t(sheet)];
    // The last index is 1048575, one below the limit. With 1048574 rows the next one still fits
    // there; with 1048575 it opens a new sheet.
    if (part.rows + 1 >= maxSheetRows) {
        // The filter must be set before addSheet() replaces the worksheet and resets the count.
        endSheet(part);
        if (!addSheet(part))
            return;
    }
    if (!writeCells(part, row))
        return;
    ++part.rows;
    // The sheet's rows go to its temporary file, and libxlsxwriter does not
    // look whether they got there: a full disk would cut the sheet short.
    FILE *rows = part.worksheet->optimize_tmpfile;
    // The stream is null for a sheet kept in memory. A stream's error flag stays set, so a failed
    // write of an earlier row is seen here too.
    if (rows && std::ferror(rows)) {
        const QString reason = ReplacementFile::systemReason(errno);
        setError(QStringLiteral("не удалось записать строки листа «%1»%2")
                     .arg(part.name, reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    }
}

bool XlsxTableWriter::writeCells(Part &part, const QStringList &row)
{
    // Rows go out in order: the workbook keeps at most one row of a sheet in memory.
    const lxw_row_t at = lxw_row_t(part.rows + 1);
    // A short row leaves its last cells empty; values beyond the columns are ignored.
    for (int c = 0; c < part.columns.size() && c < row.size(); ++c) {
        const QString &value = row.at(c);
        if (value.isEmpty())
            continue;
        // Numbers and dates typed, anything else (or a value that is neither) as text.
        const SummaryColumn::Type type = part.columns.at(c).type;
        const std::optional<double> number =
            type == SummaryColumn::Type::Number ? TableValue::number(value) : std::nullopt;
        const std::optional<QDate> day = type == SummaryColumn::Type::Date ? TableValue::date(value) : std::nullopt;
        lxw_error result = LXW_NO_ERROR;
        if (number) {
            result = worksheet_write_number(part.worksheet, at, lxw_col_t(c), *number, part.numberFormats.at(c));
        } else if (day) {
            lxw_datetime stamp{day->year(), day->month(), day->day(), 0, 0, 0};
            result = worksheet_write_datetime(part.worksheet, at, lxw_col_t(c), &stamp, m_date);
        } else {
            result = worksheet_write_string(part.worksheet, at, lxw_col_t(c), cellText(value).constData(), nullptr);
        }
        if (result != LXW_NO_ERROR) {
            setError(errorText(result, 0));
            return false;
        }
    }
    return true;
}

bool XlsxTableWriter::finish(QString *error)
{
    const QString target = m_file ? m_file->target() : QString();
    if (!m_workbook)
        setError(QStringLiteral("книга не открыта для записи"));
    std::vector<qint64> sheetBytes;
    // The sizes must be taken before workbook_close(), which closes the sheets' temporary files.
    if (!failed())
        sheetBytes = flushSheets();
    if (!failed()) {
        // Only the current sheet of each part is left to end; writeRow() ended the full ones.
        for (Part &part : m_parts)
            endSheet(part);
        lxw_error closed = LXW_NO_ERROR;
        int systemError = 0;
        {
            const QuietStandardError quiet;
            // Reset after the guard is set up and read before it goes, since the guard's own calls
            // can change errno.
            errno = 0;
            closed = workbook_close(m_workbook);
            systemError = errno;
        }
        // workbook_close() frees the workbook even when it fails. Left set, the pointer would make
        // discard() free it a second time.
        m_workbook = nullptr;
        m_worksheets.clear();
        if (closed != LXW_NO_ERROR) {
            setError(errorText(closed, systemError));
        } else if (!holdsSheets(sheetBytes)) {
            setError(QStringLiteral("книга упакована не целиком (не хватило места на диске или файл превысил "
                                    "допустимый размер)"));
        } else {
            // Runs only after the closed file has passed holdsSheets(), so an incomplete workbook
            // is never committed.
            const bool committed = m_file->commit(error);
            discard();
            return committed;
        }
    }
    *error = QStringLiteral("Не удалось записать файл «%1»: %2.").arg(target, this->error());
    discard();
    return false;
}

std::vector<qint64> XlsxTableWriter::flushSheets()
{
    std::vector<qint64> sizes;
    for (const auto &[worksheet, name] : m_worksheets) {
        FILE *rows = worksheet->optimize_tmpfile;
        if (!rows) { // rows kept in memory
            sizes.push_back(0);
            continue;
        }
        errno = 0;
        // fstat() sees only what has left the buffer, so the flush comes first; the flag shows
        // writes that failed earlier.
        const bool flushed = std::fflush(rows) == 0 && !std::ferror(rows);
        struct stat status
        {};
        if (!flushed || ::fstat(::fileno(rows), &status) != 0) {
            const QString reason = ReplacementFile::systemReason(errno);
            setError(QStringLiteral("не удалось записать строки листа «%1»%2")
                         .arg(name, reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
            // finish() learns of the failure through failed(), so the empty list isn't taken for a
            // workbook without sheets.
            return {};
        }
        sizes.push_back(qint64(status.st_size));
    }
    return sizes;
}

bool XlsxTableWriter::holdsSheets(const std::vector<qint64> &sheetBytes) const
{
    // libxlsxwriter assembles each sheet's part in a temporary file and does
    // not look whether it got there either: each part must hold the sheet's
    // rows and end as a sheet ends.
    ZipArchive archive;
    if (!archive.open(m_file->temporaryPath()))
        return false;
    static const QByteArray kEnd("</worksheet>");
    for (size_t i = 0; i < sheetBytes.size(); ++i) {
        const QString name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
        const auto entry = std::find_if(archive.entries().cbegin(), archive.entries().cend(),
                                        [&](const ZipEntry &candidate) { return candidate.name == name; });
        // The part wraps the rows in opening and closing tags, so even an equal size means that
        // something is lacking.
        if (entry == archive.entries().cend() || entry->size <= sheetBytes[i])
            return false;
        QByteArray tail;
        // Reads the whole part but keeps the last 14 bytes: 12 for the end tag and 2 to spare for
        // a line break after it. Joining before cutting finds a tag split between two blocks.
        const ZipArchive::ReadOutcome read = archive.read(*entry, entry->size, [&tail](const char *data, qint64 size) {
            tail = (tail + QByteArray::fromRawData(data, qsizetype(size))).right(kEnd.size() + 2);
            return true;
        });
        if (read != ZipArchive::ReadOutcome::Done || !tail.trimmed().endsWith(kEnd))
            return false;
    }
    return true;
}

void XlsxTableWriter::discard()
{
    // Still set only if workbook_close() hasn't run, that is after a failure or when the object is
    // dropped unfinished.
    if (m_workbook) {
        // lxw_workbook_free() leaves the sheets' temporary files open.
        for (const auto &sheet : m_worksheets) {
            if (sheet.first->optimize_tmpfile) {
                std::fclose(sheet.first->optimize_tmpfile);
                sheet.first->optimize_tmpfile = nullptr;
            }
        }
        lxw_workbook_free(m_workbook);
        m_workbook = nullptr;
    }
    m_worksheets.clear();
    m_parts.clear();
    m_file.reset();
}
