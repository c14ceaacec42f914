/*
 * Writes a summary table as CSV, one file for each sheet, since the format has no sheets. A sheet
 * is first built whole in memory: its values are typed by column, guarded against being read as
 * formulas, then quoted and joined. The finished bytes go through QSaveFile, so a target is
 * replaced only when its commit succeeds.
 */
#include "table/CsvTableWriter.h"

#include "table/SummaryTable.h"
#include "table/TableValue.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString CsvTableWriter::sheetPath(const QString &path, const QString &sheetName)
{
    const QFileInfo info(path);
    QString base = info.fileName();
    if (base.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        base.chop(4);
    return info.dir().filePath(base + QLatin1Char('_') + sheetName + QStringLiteral(".csv"));
}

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

QString CsvTableWriter::guardedText(const QString &value)
{
    if (value.isEmpty())
        return value;
    const QChar first = value.front();
    // A leading minus is ambiguous, so the value is marked only when it does not parse as a
    // number.
    const bool formula = first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('@')
        || (first == QLatin1Char('-') && !TableValue::number(value));
    return formula ? QLatin1Char('\'') + value : value;
}

QByteArray CsvTableWriter::sheetText(const SummarySheet &sheet)
{
    QString text;
    QStringList header;
    for (const SummaryColumn &column : sheet.columns)
        header.append(field(column.title));
    text += header.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (const QStringList &row : sheet.rows) {
        QStringList fields;
        // The columns set the number of fields: a short row is filled up with empty ones, as
        // value(i) gives an empty text past the end.
        for (int i = 0; i < sheet.columns.size(); ++i) {
            QString value = row.value(i);
            if (sheet.columns.at(i).type == SummaryColumn::Type::Number) {
                if (const std::optional<double> number = TableValue::number(value))
                    value = TableValue::localNumber(*number);
            } else if (sheet.columns.at(i).type == SummaryColumn::Type::Date) {
                value = TableValue::dateText(value);
            }
            // The guard comes before the quoting, so that the apostrophe lies inside the quotes:
            // "=A;B" is written as "'=A;B" with its quotes around all of it.
            value = guardedText(value);
            fields.append(field(value));
        }
        text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool CsvTableWriter::write(const SummaryTable &table, const QString &path, QString *error)
{
    // The first failure ends the writing; files already committed for earlier sheets stay.
    for (const SummarySheet &sheet : table.sheets()) {
        const QString target = sheetPath(path, sheet.name);
        QSaveFile file(target);
        const QByteArray text = sheetText(sheet);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            if (error)
                *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(target, file.errorString());
            return false;
        }
    }
    return true;
}
