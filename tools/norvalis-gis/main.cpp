// norvalis-gis: extracts to GIS and CAD layers, as the window's "Экспорт в ГИС…".
//   norvalis-gis -f FORMAT -o TARGET FILE|FOLDER|ZIP...
// Exit status: 0 written, every file read; 1 written, some files could not be
// read; 2 wrong arguments or nothing written.
#include "engine/gis/GisExporter.h"
#include "tools/ToolMessages.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <new>

namespace {

// Printed as it stands through fputs, so a percent sign in it would need no doubling. The
// switches, the default format and the exit codes described here are set elsewhere by hand: a
// change to the parsing or the returns in main has to be repeated in this text.
const char kHelp[] = "Использование: norvalis-gis [-f ФОРМАТ] -o ЦЕЛЬ [ПАРАМЕТРЫ] ФАЙЛ|ПАПКА|ZIP...\n"
                     "Наносит объекты выписок (файлы XML, архивы ZIP, папки с ними и их подпапки) на слои\n"
                     "ГИС: земельные участки, их части, здания, сооружения, объекты незавершённого\n"
                     "строительства, зоны, границы, кварталы, пункты опорной сети, по желанию характерные точки.\n"
                     "  -f ФОРМАТ          GPKG (по умолчанию), SHP, TAB, MIF, DXF, GeoJSON, KML, PG или имя\n"
                     "                     драйвера GDAL («ESRI Shapefile», «MapInfo File», «PostgreSQL»)\n"
                     "  -o ЦЕЛЬ            файл (GPKG, DXF, KML), папка (SHP, TAB, MIF, GeoJSON) или строка\n"
                     "                     подключения к PostgreSQL («dbname=gis host=localhost»)\n"
                     "  --points           слой характерных точек границ (номер, X, Y, точность, объект)\n"
                     "  --all              все выписки объекта, а не только самая новая\n"
                     "  --no-split         один набор слоёв, даже если в выписках несколько систем координат\n"
                     "  --wgs84            пересчитать в WGS 84 (если система задана в настройках)\n"
                     "  --overwrite        заменить существующую цель (без него она не перезаписывается)\n"
                     "  --settings ФАЙЛ    файл настроек с разделом [CoordSystems] вместо\n"
                     "                     ~/.config/Norvalis/Norvalis.ini\n"
                     "  -h, --help         эта справка\n"
                     "Системы координат выписок известны только по имени («МСК-50»); слой получает систему\n"
                     "координат, только если имя сопоставлено ей в разделе [CoordSystems] файла настроек:\n"
                     "  [CoordSystems]\n"
                     "  МСК-50=+proj=tmerc +lat_0=0 +lon_0=… +k=1 +x_0=… +y_0=… +ellps=krass +towgs84=…\n"
                     "  11.У.025=msk-11.prj      (файл рядом с файлом настроек)\n"
                     "KML пишется только для объектов в такой системе.\n"
                     "Сводка — в стандартный поток ошибок, отчёт — таблицей рядом со слоями.\n"
                     "Код завершения: 0 — записано, все файлы прочитаны; 1 — записано, но часть файлов не\n"
                     "прочитана; 2 — неверные аргументы или ничего не записано.\n";

} // namespace

// Reads the arguments from left to right into the options and the inputs, stops with status 2 at
// the first wrong one, and starts the export only once a target and at least one input are known.
int main(int argc, char *argv[])
{
    // Has to exist before the next line, since QCoreApplication::arguments() needs the application
    // object. mid(1) then drops the program's own name.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    GisExporter::Options options;
    QStringList inputs;
    bool switches = true;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Takes the argument after a switch as its value and moves i onto it, so that the loop
        // does not read it again. With "-o out.gpkg a.xml", i goes from 0 to 1 here, the loop
        // steps to 2, and a.xml becomes an input. The value is taken whatever it looks like, even
        // with a leading dash. False means that the switch came last.
        const auto value = [&](QString *out) {
            if (i + 1 >= arguments.size())
                return false;
            *out = arguments.at(++i);
            return true;
        };
        if (switches && (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // From here on every argument is an input, a second "--" included, so that names with a
        // leading dash can be given.
        if (switches && argument == QLatin1String("--")) {
            switches = false;
        } else if (switches && argument == QLatin1String("-f")) {
            QString name;
            if (!value(&name))
                return fail(QStringLiteral("После -f нужен формат (см. --help)."), 2);
            options.format = GisFormat::fromName(name);
            // Checked at once, so that an unknown name ends the command before any input is read.
            // The two-argument arg() fills both places in one pass: a "%2" inside the typed name
            // stays as typed.
            if (!options.format.isValid())
                return fail(QStringLiteral("Неизвестный формат «%1»; известны %2.")
                                .arg(name, GisFormat::names().join(QStringLiteral(", "))),
                            2);
        } else if (switches && argument == QLatin1String("-o")) {
            if (!value(&options.target))
                return fail(QStringLiteral("После -o нужна цель: файл, папка или строка подключения (см. --help)."), 2);
        } else if (switches && argument == QLatin1String("--settings")) {
            if (!value(&options.settingsFile))
                return fail(QStringLiteral("После --settings нужен файл настроек."), 2);
        } else if (switches && argument == QLatin1String("--points")) {
            options.points = true;
        } else if (switches && argument == QLatin1String("--all")) {
            options.newestOnly = false;
        } else if (switches && argument == QLatin1String("--no-split")) {
            options.splitBySystem = false;
        } else if (switches && argument == QLatin1String("--wgs84")) {
            options.toWgs84 = true;
        } else if (switches && argument == QLatin1String("--overwrite")) {
            // The tests with a leading dash must stay above the next branch, which rejects
            // whatever switch they have not matched. A lone "-" is too short for it and counts as
            // an input.
            options.overwrite = true;
        } else if (switches && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return fail(QStringLiteral("Неизвестный параметр «%1» (см. --help).").arg(argument), 2);
        } else {
            inputs.append(argument);
        }
    }
    // An empty value given to -o counts as no target.
    if (options.target.isEmpty() || inputs.isEmpty())
        return fail(QStringLiteral("Использование: norvalis-gis [-f ФОРМАТ] -o ЦЕЛЬ ФАЙЛ|ПАПКА|ZIP... (см. --help)"),
                    2);

    try {
        GisExporter exporter(options);
        const GisExporter::Outcome outcome = exporter.run(inputs);
        // Comes before the outcome is checked, so that a failed export shows its summary too,
        // followed by the error.
        tellError(exporter.report().summary());
        if (outcome != GisExporter::Outcome::Written)
            return fail(exporter.errorString(), 2);
        tellError(QStringLiteral("Записано в %1; отчёт: %2.").arg(options.target, exporter.reportLocation()));
        // Unread files do not undo the export: the layers are written, and only the status tells a
        // script that some input is absent from them.
        return exporter.report().filesFailed() > 0 ? 1 : 0;
    } catch (const std::bad_alloc &) {
        // A plain literal goes straight to fputs, because tellError would build strings and so ask
        // for memory again just after it ran out. The exporter is already destroyed at this point,
        // being local to the try block.
        std::fputs("Не хватило памяти для экспорта: ничего не записано.\n", stderr);
        return 2;
    }
}
