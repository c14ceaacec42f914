// norvalis-table: many extracts into one table, as the window's "Сводная таблица…".
//   norvalis-table -o OUT.xlsx|OUT.csv FILE_OR_FOLDER...
// Exit status: 0 every file went in; 1 the table is written, some files are
// listed in "Ошибки"; 2 wrong arguments or the table could not be written.
#include "table/ExtractTableBuilder.h"
#include "table/SummaryTable.h"
#include "table/SummaryTableWriter.h"
#include "tools/ToolMessages.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

const char kHelp[] =
    "Использование: norvalis-table -o ФАЙЛ.xlsx|ФАЙЛ.csv ФАЙЛ_ИЛИ_ПАПКА...\n"
    "Сводит выписки (файлы XML, архивы ZIP, папки с ними и их подпапки) в одну таблицу\n"
    "с листами «Объекты», «Права», «Ограничения» и «Ошибки» (файлы, которые не удалось\n"
    "прочитать, с причиной). ФАЙЛ.xlsx — книга Excel; ФАЙЛ.csv — по файлу на лист\n"
    "(ФАЙЛ_Объекты.csv, ФАЙЛ_Права.csv, …) в UTF-8, через «;».\n"
    "  -o ФАЙЛ     куда записать таблицу\n"
    "  -h, --help  эта справка\n"
    "Код завершения: 0 — таблица записана; 1 — таблица записана, но часть файлов попала\n"
    "на лист «Ошибки»; 2 — неверные аргументы или таблицу не удалось записать.\n";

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

    SummaryTable table;
    ExtractTableBuilder builder;
    builder.build(inputs, table);
    QString error;
    if (!SummaryTableWriter::write(table, output, &error))
        return fail(error, 2);
    const int failed = table.rowCount(SummaryTable::Errors);
    if (failed > 0) {
        fail(QStringLiteral("Не удалось прочитать файлов: %1 (см. лист «Ошибки»).").arg(failed), 1);
        for (const QStringList &row : table.sheet(SummaryTable::Errors).rows)
            fail(QStringLiteral("%1: %2").arg(row.value(SummaryTable::ErrorFile), row.value(SummaryTable::Reason)), 1);
        return 1;
    }
    return 0;
}
