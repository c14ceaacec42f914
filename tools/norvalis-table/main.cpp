// norvalis-table: many extracts into one table, as the window's "Сводная таблица…".
//   norvalis-table -o OUT.xlsx|OUT.csv FILE_OR_FOLDER...
// Exit status: 0 every file went in; 1 the table is written, some files are
// listed in "Ошибки"; 2 wrong arguments, the table could not be written, or
// memory ran out.
#include "engine/table/ExtractTableBuilder.h"
#include "engine/table/SummaryTable.h"
#include "engine/table/SummaryTableOutput.h"
#include "engine/table/SummaryTableWriter.h"
#include "tools/ToolMessages.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <new>

namespace {

const char kHelp[] = "Использование: norvalis-table -o ФАЙЛ.xlsx|ФАЙЛ.csv ФАЙЛ_ИЛИ_ПАПКА...\n"
                     "Сводит выписки (файлы XML, архивы ZIP, папки с ними и их подпапки) в одну таблицу\n"
                     "с листами «Объекты», «Права», «Ограничения» и «Ошибки» (файлы, которые не удалось\n"
                     "прочитать, с причиной). ФАЙЛ.xlsx — книга Excel; ФАЙЛ.csv — по файлу на лист\n"
                     "(ФАЙЛ_Объекты.csv, ФАЙЛ_Права.csv, …) в UTF-8, через «;». Строки, которые не\n"
                     "вмещает лист книги (1 048 576 с заголовком), продолжаются на листе «Объекты (2)» и т. д.\n"
                     "  -o ФАЙЛ     куда записать таблицу\n"
                     "  -h, --help  эта справка\n"
                     "Код завершения: 0 — таблица записана; 1 — таблица записана, но часть файлов попала\n"
                     "на лист «Ошибки»; 2 — неверные аргументы, таблицу не удалось записать или не хватило\n"
                     "памяти.\n";

const char kOutOfMemory[] = "Не хватило памяти для составления таблицы: таблица не записана, "
                            "прежние файлы оставлены как были.\n";

// Rows go to the output as they are made; each file that could not be read is
// told on standard error at once. The exit status, as main returns it.
int writeTable(const QStringList &inputs, const QString &path)
{
    QString error;
    const std::unique_ptr<SummaryTableOutput> output = SummaryTableWriter::open(path, &error);
    if (!output)
        return fail(error, 2);
    SummaryTable table;
    table.setRowSink([&output](SummaryTable::Sheet sheet, const QStringList &row) {
        output->writeRow(sheet, row);
        if (sheet == SummaryTable::Errors)
            fail(QStringLiteral("%1: %2").arg(row.value(SummaryTable::ErrorFile), row.value(SummaryTable::Reason)), 1);
    });
    ExtractTableBuilder builder;
    builder.setProgress([&output](int, int) { return !output->failed(); });
    builder.build(inputs, table);
    if (!output->finish(&error))
        return fail(error, 2);
    for (const QString &note : output->notes())
        fail(note, 0);
    const int failed = table.rowCount(SummaryTable::Errors);
    if (failed > 0)
        return fail(QStringLiteral("Не удалось прочитать файлов: %1 (см. лист «Ошибки»).").arg(failed), 1);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString output;
    QStringList inputs;
    bool options = true;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (options && (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && argument == QLatin1String("-o")) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("После -o нужно имя файла таблицы (см. --help)."), 2);
            output = arguments.at(++i);
        } else if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return fail(QStringLiteral("Неизвестный параметр «%1» (см. --help).").arg(argument), 2);
        } else {
            inputs.append(argument);
        }
    }
    if (output.isEmpty() || inputs.isEmpty())
        return fail(QStringLiteral("Использование: norvalis-table -o ФАЙЛ.xlsx|ФАЙЛ.csv ФАЙЛ_ИЛИ_ПАПКА... "
                                   "(см. --help)"),
                    2);
    if (SummaryTableWriter::formatOf(output) == SummaryTableWriter::Format::Unknown)
        return fail(QStringLiteral("Имя файла таблицы «%1» должно оканчиваться на .xlsx или .csv.").arg(output), 2);

    try {
        return writeTable(inputs, output);
    } catch (const std::bad_alloc &) {
        // What was read is freed by now, and the unfinished files removed.
        std::fputs(kOutOfMemory, stderr);
        return 2;
    }
}
