// Rows that real extracts of both generations give, compared with values read
// by hand from their XML, and files that cannot be read landing in "Ошибки"
// while the others still go in.
#include "ZipFixture.h"
#include "engine/table/ExtractTableBuilder.h"
#include "engine/table/RegistryCodes.h"
#include "engine/table/SummaryTable.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// NORVALIS_REALDATA_DIR has to be a string literal set by the build, since QStringLiteral takes
// nothing else. The relative paths in the tests are appended to it after a slash.
const QString kRealData = QStringLiteral(NORVALIS_REALDATA_DIR);

// The rows of one sheet that came from one file, in order.
QVector<QStringList> rowsOf(const SummaryTable &table, SummaryTable::Sheet sheet, const QString &file)
{
    // Keeps the order of the sheet, so the row numbers in realCells_data count from 0 within one
    // file's rows. A file that gave nothing on the sheet yields an empty list, which callers must
    // check before indexing.
    QVector<QStringList> rows;
    for (const QStringList &row : table.sheet(sheet).rows) {
        // Relies on column 0 of the requested sheet holding the file name as shown in the table.
        // The match is exact, so for an extract inside a ZIP the caller passes the archive name, a
        // slash and the entry name. value(0) gives an empty string for a row without cells, where
        // at(0) would assert.
        if (row.value(0) == file)
            rows.append(row);
    }
    return rows;
}

QByteArray minimalLand(const QByteArray &number)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KVZU><Parcels><Parcel CadastralNumber=\"" + number
           + "\" State=\"06\"><Area><Area>100</Area></Area></Parcel></Parcels></KVZU>\n";
}

// A macro and not a function, because QSKIP has to leave the test function that uses it; inside a
// helper it would end just the helper and the test would go on. The do/while wrapper makes it a
// single statement that takes a semicolon. Use it before tableOf: a file that is absent would
// otherwise turn up as an error row and fail the test.
#define skipWithout(relative)                                                                                          \
    do {                                                                                                               \
        if (!QFile::exists(kRealData + QLatin1Char('/') + (relative)))                                                 \
            QSKIP(qPrintable(QStringLiteral("%1 is not among the real extracts").arg(relative)));                      \
    } while (false)

// A reason on "Ошибки": a Russian sentence first, with a capital letter and a
// full stop; libxml2's own words only inside the parentheses after it.
bool isRussianSentence(const QString &reason)
{
    // Wants a first word in Cyrillic with one capital letter, then a space: "Файл пуст." passes,
    // while a reason opening with "FIFO" or a file name does not. Ё and ё are listed apart because
    // they lie outside the ranges А-Я and а-я in Unicode.
    static const QRegularExpression start(QStringLiteral("^[А-ЯЁ][а-яё]* "));
    // Splits off what follows the marker " (libxml2: ", so that English is accepted there and
    // searched for just in the part before it. Without the marker indexOf gives -1 and the whole
    // reason counts as our own words.
    const int detail = reason.indexOf(QStringLiteral(" (libxml2: "));
    const QString own = detail < 0 ? reason : reason.left(detail);
    // The full stop is looked for at the end of the whole reason, so with a libxml2 detail it has
    // to come after the closing parenthesis. The word list holds typical pieces of parser messages
    // and is case-sensitive; a Latin word that is not on it, such as FIFO or XML, may stand in the
    // Russian text.
    return start.match(reason).hasMatch() && reason.endsWith(QLatin1Char('.'))
           && !own.contains(QRegularExpression(QStringLiteral("\\b(tag|not|end|error|Start|Document|expected)\\b")));
}

// Creates the file or replaces its content, and returns false if it cannot be opened or takes
// fewer bytes than given. The folder must exist already, as QFile does not make it. The QFile is
// closed when the function returns, so a builder called afterwards finds the data on disk.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

// Compares tables built from real extracts with known cells and row counts. The test functions
// share the tables through tableOf, so they must treat them as read-only; QTest runs them all on
// one object, which is what lets m_tables last from one data row to the next.
class TestTableMapping : public QObject
{
    Q_OBJECT

private:
    // Each real file is read once for all its cases.
    const SummaryTable &tableOf(const QString &relative)
    {
        // Looks the path up and builds the table on the first request. A file that fails is
        // remembered too, with its error row, and is not tried again. Use the returned reference
        // before calling tableOf again, as Qt does not promise that it survives another insertion.
        auto found = m_tables.find(relative);
        if (found == m_tables.end()) {
            SummaryTable table;
            // The first value is the path to open, the second the name to show in the table.
            // Showing the relative path makes the file column equal to the "file" value of the
            // test data, which rowsOf depends on, and keeps the machine's own directory out of the
            // comparisons.
            ExtractTableBuilder::addFile({kRealData + QLatin1Char('/') + relative, relative}, table);
            found = m_tables.insert(relative, table);
        }
        return *found;
    }

    // Keyed by the path relative to kRealData, one table per file or archive. Nothing is removed
    // until the test object goes.
    QHash<QString, SummaryTable> m_tables;

private Q_SLOTS:
    void initTestCase()
    {
        // A QSKIP in initTestCase skips every test of this class, so a machine without the
        // extracts reports a skip and not a long list of failures. The two other classes make
        // their own input and still run.
        if (!QDir(kRealData).exists())
            QSKIP("the real extracts (../shared/realdata) are not here");
    }

    void realCells_data()
    {
        // The columns must be declared before the first newRow, and each row must stream its
        // values in this order and with these types. The sheet and the field travel as plain int,
        // so their enums need no registration with Qt's meta-type system.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("expected");

        const QString kvzu = QStringLiteral("MikePodshivalov__egrn/files/kv_71b4e461-5ac8-4847-9c11-97b565a6312d.xml");
        const QString construction = QStringLiteral("MikePodshivalov__egrn/files/152.xml");
        const QString building = QStringLiteral("McMerph__rosreestr/src/test/resources/not-flat-with-flat-tag.xml");
        const QString flat = QStringLiteral("McMerph__rosreestr/src/test/resources/no-rights.xml");
        const QString ownedFlat = QStringLiteral("McMerph__rosreestr/src/test/resources/organization-owner.xml");
        const QString gknLand = QStringLiteral("gbezyuk__rosreestr-xml/standalone_script/data-samples/doc14347518.xml");
        const QString kpt10 =
            QStringLiteral("Niakr1s__rosreestr_tools/tests/test/xml/KPT CadastralBlock 21 02 010107.xml");
        const QString kpt09 = QStringLiteral("bambrikii__mgis2/mgis-integration/src/test/resources/ru/sovzond/mgis2/"
                                             "integration/data_exchange/imp/doc-test-kpt_v09-object-realty.xml");
        const QString kpt08 = QStringLiteral("bambrikii__mgis2/mgis-integration/src/test/resources/ru/sovzond/mgis2/"
                                             "integration/data_exchange/imp/doc2394069.xml");
        const QString land = QStringLiteral("max-bold__egrntodxf/tests/report.xml");
        const QString baseLand = QStringLiteral("GigaZiv__rsagent_db/test/report2.xml");
        const QString room = QStringLiteral("olganow__register_from_archive/src/main/resources/output/5.xml");
        const QString plan = QStringLiteral("EgorTuryshev__Xml2Shape/samples/super_min.xml");
        const QString zip = QStringLiteral("Kit-Angelov__rabbitmq_worker_xml_parser/examples/kvzu07.zip");
        const QString plan2017 = QStringLiteral("iplaydollsdev__CadastralTestAssignment/CadastralTestAssignment/Files/"
                                                "extract_cadastral_plan_territory_23-10-21_14-21.xml");

        // Short names for the sheets keep each case on one or two lines. They are int already, as
        // the struct and the test columns want them.
        const int O = SummaryTable::Objects, R = SummaryTable::Rights, E = SummaryTable::Restrictions;
        // Each case names one cell: sheet, row and column, with the text expected there. Rows
        // count from 0 among the file's own rows, so row 12 of the v10 plan is its thirteenth
        // object. Dates in the date columns are expected as the extract writes them, "06.10.2021"
        // in one and "2023-10-19" in another, while Term is always expected as a phrase with
        // dd.MM.yyyy dates, such as "с 17.07.2023". An expected QString() means that the cell must
        // stay empty.
        const struct
        {
            // Becomes the name of the data row, shown on failure and usable on the command line to
            // run that case alone, so keep the tags distinct.
            const char *tag;
            QString file;
            int sheet, row, field;
            QString expected;
        } cases[] = {
            // land extract of the unified register (2021): cadastral part and register part
            {"kvzu kind", kvzu, O, 0, SummaryTable::ExtractKind,
             QStringLiteral("Выписка из ЕГРН об объекте недвижимости")},
            {"kvzu date", kvzu, O, 0, SummaryTable::ExtractDate, QStringLiteral("06.10.2021")},
            {"kvzu number", kvzu, O, 0, SummaryTable::ExtractNumber, QStringLiteral("99/2021/421761356")},
            {"kvzu cadastral number", kvzu, O, 0, SummaryTable::ObjectCadastralNumber,
             QStringLiteral("50:08:0060234:78")},
            {"kvzu quarter", kvzu, O, 0, SummaryTable::Quarter, QStringLiteral("50:08:0060234")},
            {"kvzu object kind", kvzu, O, 0, SummaryTable::ObjectKind, QStringLiteral("Земельный участок")},
            {"kvzu area", kvzu, O, 0, SummaryTable::Area, QStringLiteral("1516")},
            {"kvzu category", kvzu, O, 0, SummaryTable::Purpose,
             QStringLiteral("Земли сельскохозяйственного назначения")},
            {"kvzu use", kvzu, O, 0, SummaryTable::PermittedUse, QStringLiteral("для дачного строительства")},
            {"kvzu value", kvzu, O, 0, SummaryTable::CadastralValue, QStringLiteral("1325317.52")},
            {"kvzu status", kvzu, O, 0, SummaryTable::RecordStatus, QStringLiteral("Учтенный")},
            {"kvzu holder", kvzu, R, 0, SummaryTable::Holder,
             QStringLiteral("Общество с ограниченной ответственностью \" АРТ ХАУС \"")},
            {"kvzu right kind", kvzu, R, 0, SummaryTable::RightKind, QStringLiteral("Собственность")},
            {"kvzu right number", kvzu, R, 0, SummaryTable::RightNumber,
             QStringLiteral("50:08:0060234:78-50/422/2021-4")},
            {"kvzu right date", kvzu, R, 0, SummaryTable::RightDate, QStringLiteral("15.07.2021")},
            {"kvzu right object", kvzu, R, 0, SummaryTable::RightCadastralNumber, QStringLiteral("50:08:0060234:78")},
            {"kvzu pledge", kvzu, E, 0, SummaryTable::RestrictionKind, QStringLiteral("Залог в силу закона")},
            {"kvzu pledge number", kvzu, E, 0, SummaryTable::RestrictionNumber,
             QStringLiteral("50:08:0060234:78-50/422/2021-5")},
            {"kvzu pledgee", kvzu, E, 0, SummaryTable::Beneficiary, QStringLiteral("АО \"Банк Финсервис\"")},
            // construction: area among the key parameters, purpose by name, mortgage terms
            {"construction kind", construction, O, 0, SummaryTable::ObjectKind, QStringLiteral("Сооружение")},
            {"construction area", construction, O, 0, SummaryTable::Area, QStringLiteral("16334")},
            {"construction purpose", construction, O, 0, SummaryTable::Purpose,
             QStringLiteral("9. иные сооружения производственного назначения")},
            {"construction status", construction, O, 0, SummaryTable::RecordStatus, QStringLiteral("Ранее учтенный")},
            {"construction address", construction, O, 0, SummaryTable::Address,
             QStringLiteral("Калужская область, г.Обнинск, Киевское шоссе, 100")},
            {"mortgage term", construction, E, 0, SummaryTable::Term, QStringLiteral("с 07.11.2019 по 24.10.2022")},
            {"mortgage date", construction, E, 0, SummaryTable::RestrictionDate, QStringLiteral("11.12.2019")},
            // building of flats: floors, year, purpose by code; the flats inside are no rows of their own
            {"building purpose", building, O, 0, SummaryTable::Purpose, QStringLiteral("Многоквартирный дом")},
            {"building floors", building, O, 0, SummaryTable::Floors, QStringLiteral("3")},
            {"building year", building, O, 0, SummaryTable::Year, QStringLiteral("1957")},
            {"building area", building, O, 0, SummaryTable::Area, QStringLiteral("2881")},
            // room passport
            {"flat purpose", flat, O, 0, SummaryTable::Purpose, QStringLiteral("Жилое помещение, Квартира")},
            {"flat area", flat, O, 0, SummaryTable::Area, QStringLiteral("40.9")},
            {"flat kind", flat, O, 0, SummaryTable::ObjectKind, QStringLiteral("Помещение")},
            {"flat lease", ownedFlat, E, 0, SummaryTable::Term, QStringLiteral("с 01.01.2016 по 31.12.2018")},
            // the land extract of the cadastre (2016): encumbrances with the parcel
            {"gkn lease", gknLand, E, 0, SummaryTable::RestrictionKind, QStringLiteral("Аренда")},
            {"gkn lease date", gknLand, E, 0, SummaryTable::RestrictionDate, QStringLiteral("2015-06-09")},
            // a temporary part of the parcel: its encumbrance by code, its end as the term
            {"gkn part kind", gknLand, E, 1, SummaryTable::RestrictionKind,
             QStringLiteral("Иные ограничения (обременения) прав")},
            {"gkn part term", gknLand, E, 1, SummaryTable::Term, QStringLiteral("по 14.04.2020")},
            {"gkn part without registration", gknLand, E, 1, SummaryTable::RestrictionDate, QString()},
            {"gkn kind", gknLand, O, 0, SummaryTable::ExtractKind,
             QStringLiteral("Кадастровая выписка о земельном участке")},
            {"gkn date", gknLand, O, 0, SummaryTable::ExtractDate, QStringLiteral("2016-11-22")},
            // cadastral plans v10, v09, v08: one row per object with its quarter
            {"kpt10 parcel", kpt10, O, 0, SummaryTable::ObjectCadastralNumber, QStringLiteral("21:02:010107:1")},
            {"kpt10 quarter", kpt10, O, 0, SummaryTable::Quarter, QStringLiteral("21:02:010107")},
            {"kpt10 address", kpt10, O, 0, SummaryTable::Address,
             QStringLiteral("Чувашская Республика - Чувашия, г. Новочебоксарск, ул. Советская, 46 а")},
            {"kpt10 use", kpt10, O, 0, SummaryTable::PermittedUse,
             QStringLiteral("Для содержания и эксплуатации здания кафе")},
            {"kpt10 kind", kpt10, O, 0, SummaryTable::ExtractKind, QStringLiteral("Кадастровый план территории")},
            {"kpt10 building", kpt10, O, 12, SummaryTable::ObjectCadastralNumber, QStringLiteral("21:02:000000:1789")},
            {"kpt10 building kind", kpt10, O, 12, SummaryTable::ObjectKind, QStringLiteral("Здание")},
            {"kpt10 building area", kpt10, O, 12, SummaryTable::Area, QStringLiteral("1307.5")},
            {"kpt10 building quarter", kpt10, O, 12, SummaryTable::Quarter, QStringLiteral("21:02:010107")},
            {"kpt09 unfinished", kpt09, O, 3, SummaryTable::ObjectKind,
             QStringLiteral("Объект незавершенного строительства")},
            {"kpt09 unfinished area", kpt09, O, 3, SummaryTable::Area, QStringLiteral("46.5")},
            {"kpt08 parcel", kpt08, O, 0, SummaryTable::ObjectCadastralNumber, QStringLiteral("72:17:0201001:1")},
            {"kpt08 category attribute", kpt08, O, 0, SummaryTable::Purpose,
             QStringLiteral("Земли населенных пунктов")},
            {"kpt08 use", kpt08, O, 0, SummaryTable::PermittedUse,
             QStringLiteral("для строительства индивидуального гаража")},
            {"kpt08 date", kpt08, O, 0, SummaryTable::ExtractDate, QStringLiteral("2014-02-26")},
            {"kpt08 right", kpt08, R, 0, SummaryTable::RightKind, QStringLiteral("Собственность")},
            {"kpt08 right object", kpt08, R, 0, SummaryTable::RightCadastralNumber, QStringLiteral("72:17:0201001:1")},
            // the new land extract (2023)
            {"land kind", land, O, 0, SummaryTable::ExtractKind,
             QStringLiteral("Выписка из ЕГРН об объекте недвижимости")},
            {"land date", land, O, 0, SummaryTable::ExtractDate, QStringLiteral("2023-10-19")},
            {"land number", land, O, 0, SummaryTable::ExtractNumber, QStringLiteral("КУВИ-001/2023-238356975")},
            {"land cadastral number", land, O, 0, SummaryTable::ObjectCadastralNumber,
             QStringLiteral("50:12:0060110:535")},
            {"land area", land, O, 0, SummaryTable::Area, QStringLiteral("510")},
            {"land value", land, O, 0, SummaryTable::CadastralValue, QStringLiteral("1847724.9")},
            {"land status", land, O, 0, SummaryTable::RecordStatus, QStringLiteral("актуальные")},
            {"land holder", land, R, 0, SummaryTable::Holder,
             QStringLiteral("Общество с ограниченной ответственностью Спортивный комплекс \"ФОРТУНА\"")},
            {"land right number", land, R, 0, SummaryTable::RightNumber,
             QStringLiteral("50:12:0060110:535-50/215/2023-1")},
            {"land right date", land, R, 0, SummaryTable::RightDate, QStringLiteral("2023-07-17T15:46:42+03:00")},
            {"land zone", land, E, 0, SummaryTable::RestrictionKind,
             QStringLiteral("Ограничения прав на земельный участок, предусмотренные статьей 56 Земельного кодекса "
                            "Российской Федерации")},
            // two zones with special conditions: told by their numbers, in force from their starting date
            {"land zone number", land, E, 0, SummaryTable::RestrictionNumber, QStringLiteral("50:12-6.326")},
            {"land zone term", land, E, 0, SummaryTable::Term, QStringLiteral("с 17.07.2023")},
            {"land zone not registered", land, E, 0, SummaryTable::RestrictionDate, QString()},
            {"land second zone number", land, E, 1, SummaryTable::RestrictionNumber, QStringLiteral("50:00-6.138")},
            // the new brief land extract (2025): an individual holder
            {"base kind", baseLand, O, 0, SummaryTable::ExtractKind,
             QStringLiteral("Выписка из ЕГРН об основных характеристиках и зарегистрированных правах")},
            {"base object kind by code", baseLand, O, 0, SummaryTable::ObjectKind, QStringLiteral("Земельный участок")},
            {"base category", baseLand, O, 0, SummaryTable::Purpose, QStringLiteral("Земли населенных пунктов")},
            {"base use", baseLand, O, 0, SummaryTable::PermittedUse, QStringLiteral("Для садоводства")},
            {"base holder", baseLand, R, 0, SummaryTable::Holder, QStringLiteral("Иванов Иван Иванович")},
            {"base right number", baseLand, R, 0, SummaryTable::RightNumber, QStringLiteral("45-45-01/126/2007-546")},
            // the new room extract: a share
            {"room purpose", room, O, 0, SummaryTable::Purpose, QStringLiteral("Жилое помещение")},
            {"room address", room, O, 0, SummaryTable::Address, QStringLiteral(",Кукушкино ул. Ленина, д. 110, кв. 5")},
            {"room area", room, O, 0, SummaryTable::Area, QStringLiteral("15.5")},
            {"room share", room, R, 0, SummaryTable::Share, QStringLiteral("1/4")},
            {"room right kind", room, R, 0, SummaryTable::RightKind, QStringLiteral("Общая долевая собственность")},
            // the new cadastral plan
            {"plan parcel", plan, O, 0, SummaryTable::ObjectCadastralNumber, QStringLiteral("11:19:0801022:12")},
            {"plan quarter", plan, O, 0, SummaryTable::Quarter, QStringLiteral("11:19:0801022")},
            {"plan area", plan, O, 0, SummaryTable::Area, QStringLiteral("7.02")},
            {"plan address", plan, O, 0, SummaryTable::Address, QStringLiteral("Респ. Коми, г. Сосногорск")},
            // the cadastral plan of 2017: a building's parts sit inside its "object"; 207 parcels come first
            {"plan 2017 building", plan2017, O, 207, SummaryTable::ObjectCadastralNumber,
             QStringLiteral("24:21:0000000:1552")},
            {"plan 2017 building address", plan2017, O, 207, SummaryTable::Address,
             QStringLiteral("Россия, Красноярский край, Козульский район, д. Большой Кемчуг, ул. Набережная, д. 5")},
            {"plan 2017 building purpose", plan2017, O, 207, SummaryTable::Purpose, QStringLiteral("Нежилое")},
            {"plan 2017 building value", plan2017, O, 207, SummaryTable::CadastralValue, QStringLiteral("200990.14")},
            {"plan 2017 parcel value", plan2017, O, 0, SummaryTable::CadastralValue, QStringLiteral("120842.42")},
        };
        // Streams the struct in the order of the addColumn calls above. A new member needs its
        // column, its place in this chain and its QFETCH in realCells.
        for (const auto &c : cases)
            QTest::newRow(c.tag) << c.file << c.sheet << c.row << c.field << c.expected;
        // An extract inside a ZIP is named by the archive and its entry.
        QTest::newRow("zip entry") << zip << O << 0 << int(SummaryTable::ObjectFile)
                                   << zip + QStringLiteral("/kvzu07.xml");
    }

    // Takes one cell from the table of the file and compares its text. The steps go from coarse to
    // fine: the file is there, it gave no errors, the sheet has enough rows, the cell matches. A
    // failure therefore points at the first thing that went wrong.
    void realCells()
    {
        QFETCH(QString, file);
        QFETCH(int, sheet);
        QFETCH(int, row);
        QFETCH(int, field);
        QFETCH(QString, expected);
        skipWithout(file);
        const SummaryTable &table = tableOf(file);
        QCOMPARE(table.rowCount(SummaryTable::Errors), 0);
        // For an archive the rows carry the entry's name behind the archive's, so rowsOf has to be
        // asked for that. The entry name is fixed to the one ZIP used in realCells_data; a case
        // with another archive needs its own entry name here.
        const QString name = file.endsWith(QLatin1String(".zip")) ? file + QStringLiteral("/kvzu07.xml") : file;
        const QVector<QStringList> rows = rowsOf(table, SummaryTable::Sheet(sheet), name);
        // Guards the at(row) below, which asserts when out of range, and reports how many rows
        // there were. QVERIFY2 returns from the test on failure, so the next line is not reached
        // with a bad index.
        QVERIFY2(row < rows.size(), qPrintable(QStringLiteral("%1 rows on the sheet").arg(rows.size())));
        QCOMPARE(rows.at(row).value(field), expected);
    }

    // Rows per file: the register's part and the cadastral part list the same
    // rights, an object's rooms are not objects, a plan gives all its objects.
    void realRowCounts_data()
    {
        // The three numbers are totals of the whole table, not filtered by file. That works
        // because tableOf puts a single file into each table.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("rights");
        QTest::addColumn<int>("restrictions");
        QTest::newRow("room passport with both parts")
            << QStringLiteral("McMerph__rosreestr/src/test/resources/organization-owner.xml") << 1 << 1 << 1;
        QTest::newRow("room passport without rights")
            << QStringLiteral("McMerph__rosreestr/src/test/resources/no-rights.xml") << 1 << 0 << 0;
        QTest::newRow("building with its flats")
            << QStringLiteral("McMerph__rosreestr/src/test/resources/not-flat-with-flat-tag.xml") << 1 << 0 << 0;
        // Five mortgages on one right: the restrictions are counted one by one and must neither be
        // merged nor multiply the right they burden.
        QTest::newRow("construction with five mortgages")
            << QStringLiteral("MikePodshivalov__egrn/files/152.xml") << 1 << 1 << 5;
        QTest::newRow("plan v10") << QStringLiteral(
            "Niakr1s__rosreestr_tools/tests/test/xml/KPT CadastralBlock 21 02 010107.xml")
                                  << 16 << 0 << 0;
        QTest::newRow("plan v08 with rights")
            << QStringLiteral("bambrikii__mgis2/mgis-integration/src/test/resources/ru/sovzond/mgis2/integration/"
                              "data_exchange/imp/doc2394069.xml")
            << 122 << 48 << 14;
        // Two restrictions that realCells_data tells apart by their registry numbers, 50:12-6.326
        // and 50:00-6.138. A count of 1 here would mean that they were taken for the same one.
        QTest::newRow("new land") << QStringLiteral("max-bold__egrntodxf/tests/report.xml") << 1 << 1 << 2;
        QTest::newRow("new plan") << QStringLiteral("EgorTuryshev__Xml2Shape/samples/super_min.xml") << 1 << 0 << 0;
        // The 316 objects are 207 parcels and the 109 buildings and constructions that
        // realPlanBuildingsComplete counts. Row 207 in realCells_data is therefore the first row
        // after the parcels, and a change in how either group is read shows in both places.
        QTest::newRow("plan of 2017") << QStringLiteral(
            "iplaydollsdev__CadastralTestAssignment/CadastralTestAssignment/"
            "Files/extract_cadastral_plan_territory_23-10-21_14-21.xml")
                                      << 316 << 0 << 0;
    }

    void realRowCounts()
    {
        // The error count is compared before the others, so a file that failed to parse is
        // reported as such and not as a wrong number of objects. A zero is a real expectation
        // here: the rights and restrictions sheets must then have no rows.
        QFETCH(QString, file);
        QFETCH(int, objects);
        QFETCH(int, rights);
        QFETCH(int, restrictions);
        skipWithout(file);
        const SummaryTable &table = tableOf(file);
        QCOMPARE(table.rowCount(SummaryTable::Errors), 0);
        QCOMPARE(table.rowCount(SummaryTable::Objects), objects);
        QCOMPARE(table.rowCount(SummaryTable::Rights), rights);
        QCOMPARE(table.rowCount(SummaryTable::Restrictions), restrictions);
    }

    // The buildings and constructions of the plan of 2017 keep what the plan gives
    // of them: all 109 their address, 105 a purpose, 85 a value (the others' are empty).
    void realPlanBuildingsComplete()
    {
        // Counts over the whole plan what realCells checks in one building, so that a layout read
        // correctly for the first building but lost for others is noticed.
        const QString file = QStringLiteral("iplaydollsdev__CadastralTestAssignment/CadastralTestAssignment/Files/"
                                            "extract_cadastral_plan_territory_23-10-21_14-21.xml");
        skipWithout(file);
        int buildings = 0;
        // Counts the non-empty cells by column number. operator[] starts a column at 0 when it is
        // first met, and value() below gives 0 for a column that was never met.
        QHash<int, int> filled;
        for (const QStringList &row : rowsOf(tableOf(file), SummaryTable::Objects, file)) {
            const QString kind = row.value(SummaryTable::ObjectKind);
            // The kind is compared as the words shown in the table, not as a registry code.
            // Parcels and other kinds are passed over and counted nowhere.
            if (kind != QStringLiteral("Здание") && kind != QStringLiteral("Сооружение"))
                continue;
            ++buildings;
            for (const int field :
                 {int(SummaryTable::Address), int(SummaryTable::Purpose), int(SummaryTable::CadastralValue)})
                filled[field] += row.value(field).isEmpty() ? 0 : 1;
        }
        // Checked first, because the three counts after it mean something just for the right
        // number of buildings. Against 109 rows, 105 purposes leave 4 cells empty and 85 values
        // leave 24; those gaps belong to the plan, so a higher count is as much a failure as a
        // lower one.
        QCOMPARE(buildings, 109);
        QCOMPARE(filled.value(SummaryTable::Address), 109);
        QCOMPARE(filled.value(SummaryTable::Purpose), 105);
        QCOMPARE(filled.value(SummaryTable::CadastralValue), 85);
    }

    // The delivery with a 1-byte entry: the good entry goes in, the other is an error.
    void realZipWithBrokenEntry()
    {
        // One archive gives both kinds of row here: the entry that cannot be read becomes a row of
        // errors under its own name and does not take the good entry with it.
        const QString zip =
            QStringLiteral("olganow__register_from_archive/src/main/resources/input_with_zips/Archive2.zip");
        const SummaryTable &table = tableOf(zip);
        QCOMPARE(table.rowCount(SummaryTable::Objects), 1);
        // Besides checking the count, this keeps first() on the next line from being called on an
        // empty list, since QCOMPARE leaves the test when it fails.
        QCOMPARE(table.rowCount(SummaryTable::Errors), 1);
        QCOMPARE(table.sheet(SummaryTable::Errors).rows.first().value(SummaryTable::ErrorFile),
                 zip + QStringLiteral("/java11.xml"));
    }
};

// Small extracts in the shapes that real ones take, for what the real ones
// show when they are at hand.
class TestTableShapes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three short documents, each repeating a layout that realCells meets in full extracts, so the
    // same rules are checked on a machine without the real files. They carry no XML declaration,
    // which makes a parser read them as UTF-8; this source must therefore stay in UTF-8 for the
    // Russian text to match.
    void cells_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("expected");

        // A cadastral plan of 2017: the building's parameters, address and value inside its "object".
        const QByteArray plan2017 = R"(<extract_cadastral_plan_territory><cadastral_blocks><cadastral_block>
            <cadastral_number>24:21:1003001</cadastral_number><record_data><base_data><build_records><build_record>
            <object><common_data><type><code>002001002000</code><value>Здание</value></type>
              <cad_number>24:21:0000000:1552</cad_number></common_data>
              <params><area/><purpose><code>204001000000</code><value>Нежилое</value></purpose></params>
              <address_location><address><readable_address>д. Большой Кемчуг, ул. Набережная, д. 5</readable_address>
              </address></address_location><cost><value>200990.14</value></cost></object>
            </build_record></build_records></base_data></record_data></cadastral_block></cadastral_blocks>
            </extract_cadastral_plan_territory>)";
        // A land extract with two zones of the same kind, told apart by their registry numbers.
        const QByteArray zones = R"(<extract_about_property_land><land_record>
            <object><common_data><cad_number>50:12:0060110:535</cad_number></common_data></object>
            <restrictions_encumbrances>
              <restriction_encumbrance><encumbrance_type><code>022004000000</code><value>Статья 56</value></encumbrance_type>
                <cad_link><reg_number_border><number>50:12-6.326</number></reg_number_border></cad_link>
                <starting_date>2023-07-17</starting_date></restriction_encumbrance>
              <restriction_encumbrance><encumbrance_type><code>022004000000</code><value>Статья 56</value></encumbrance_type>
                <cad_link><reg_number_border><number>50:00-6.138</number></reg_number_border></cad_link>
                <starting_date>2023-07-18</starting_date></restriction_encumbrance>
              <restriction_encumbrance><encumbrance_type><code>022099000000</code></encumbrance_type>
              </restriction_encumbrance>
            </restrictions_encumbrances></land_record></extract_about_property_land>)";
        // A parcel leased whole, with a temporary part under an encumbrance given by its code alone.
        const QByteArray parts = R"(<KVZU><Parcels><Parcel CadastralNumber="47:14:1203001:12" State="06">
            <Area><Area>100</Area></Area>
            <Encumbrances><Encumbrance><Type>022006000000</Type></Encumbrance></Encumbrances>
            <SubParcels><SubParcel NumberRecord="1" State="05" DateExpiry="2020-04-14">
              <Encumbrance><Type>022099000000</Type></Encumbrance></SubParcel></SubParcels>
            </Parcel></Parcels></KVZU>)";

        // In the plan the quarter has to come from the surrounding cadastral_block, 24:21:1003001,
        // since the building's own number, 24:21:0000000:1552, begins with a different one. In the
        // zones the starting date becomes the term and leaves the registration date empty. In the
        // last extract the parcel's lease comes before the encumbrance of its part.
        const int O = SummaryTable::Objects, E = SummaryTable::Restrictions;
        // The restriction rows follow document order: zones gives 0 and 1 for the two numbered
        // zones and 2 for the one with a bare code. In parts, DateExpiry "2020-04-14" belongs to
        // the part, so it gives "по 14.04.2020" on row 1, while the term of the lease on row 0 has
        // to stay empty.
        const struct
        {
            const char *tag;
            QByteArray xml;
            int sheet, row, field;
            QString expected;
        } cases[] = {
            {"2017 building address", plan2017, O, 0, SummaryTable::Address,
             QStringLiteral("д. Большой Кемчуг, ул. Набережная, д. 5")},
            {"2017 building purpose", plan2017, O, 0, SummaryTable::Purpose, QStringLiteral("Нежилое")},
            {"2017 building value", plan2017, O, 0, SummaryTable::CadastralValue, QStringLiteral("200990.14")},
            {"2017 building quarter", plan2017, O, 0, SummaryTable::Quarter, QStringLiteral("24:21:1003001")},
            {"zone number", zones, E, 0, SummaryTable::RestrictionNumber, QStringLiteral("50:12-6.326")},
            {"zone term", zones, E, 0, SummaryTable::Term, QStringLiteral("с 17.07.2023")},
            {"zone not registered", zones, E, 0, SummaryTable::RestrictionDate, QString()},
            {"second zone number", zones, E, 1, SummaryTable::RestrictionNumber, QStringLiteral("50:00-6.138")},
            {"second zone term", zones, E, 1, SummaryTable::Term, QStringLiteral("с 18.07.2023")},
            {"record restriction by code", zones, E, 2, SummaryTable::RestrictionKind,
             QStringLiteral("Иные ограничения (обременения) прав")},
            {"lease by code", parts, E, 0, SummaryTable::RestrictionKind, QStringLiteral("Аренда")},
            {"lease without term", parts, E, 0, SummaryTable::Term, QString()},
            {"part encumbrance by code", parts, E, 1, SummaryTable::RestrictionKind,
             QStringLiteral("Иные ограничения (обременения) прав")},
            {"part expiry as term", parts, E, 1, SummaryTable::Term, QStringLiteral("по 14.04.2020")},
        };
        // The XML itself is a column of the test data, so each case is parsed afresh and none
        // depends on a table left by another.
        for (const auto &c : cases)
            QTest::newRow(c.tag) << c.xml << c.sheet << c.row << c.field << c.expected;
    }

    // Does for a document in memory what realCells does for a file. addExtract gets the bytes and
    // a name to show, so neither the disk nor the file cache takes part.
    void cells()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, sheet);
        QFETCH(int, row);
        QFETCH(int, field);
        QFETCH(QString, expected);
        SummaryTable table;
        ExtractTableBuilder::addExtract(xml, QStringLiteral("x.xml"), table);
        QCOMPARE(table.rowCount(SummaryTable::Errors), 0);
        // The table holds one document, so its rows are indexed directly, without rowsOf. The
        // reference points into the local table and is valid to the end of the test.
        const QVector<QStringList> &rows = table.sheet(SummaryTable::Sheet(sheet)).rows;
        QVERIFY2(row < rows.size(), qPrintable(QStringLiteral("%1 rows on the sheet").arg(rows.size())));
        QCOMPARE(rows.at(row).value(field), expected);
    }

    // Codes of the registry's dictionary of encumbrance types come out as words.
    void encumbranceCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        // Plain literals may be streamed into a QString column, as QTest converts a char pointer
        // from UTF-8 itself.
        QTest::newRow("other") << "022099000000"
                               << "Иные ограничения (обременения) прав";
        QTest::newRow("lease") << "022006000000"
                               << "Аренда";
        QTest::newRow("mortgage by law") << "022008000000"
                                         << "Ипотека в силу закона";
        QTest::newRow("trust") << "022010000000"
                               << "Доверительное управление";
        QTest::newRow("public servitude") << "022001001000"
                                          << "Публичный сервитут";
        QTest::newRow("cultural heritage") << "022015000000"
                                           << "Объект культурного наследия";
        // A code missing from the dictionary comes back unchanged, so the reader of the table sees
        // which code it was instead of an empty cell.
        QTest::newRow("unknown stays a code") << "022077000000"
                                              << "022077000000";
    }

    void encumbranceCodes()
    {
        // Calls the lookup directly, without an XML document around it. If cells fails on a kind
        // given by code and this passes, the fault lies in finding the code, not in translating
        // it.
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QCOMPARE(RegistryCodes::encumbranceKind(code), kind);
    }
};

// Files of a folder that cannot be read: each a row in "Ошибки" with its
// reason, the good ones still in, nothing blocks on a FIFO.
class TestTableFailures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is one bad file to be put beside two good ones: its name, its bytes and a fragment
    // that the reason must contain. Fragments are enough because folderWithBadFiles searches with
    // contains(), so wording around them can change without touching this table.
    void folderWithBadFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut off") << QStringLiteral("cut.xml") << minimalLand("1:1:1:1").left(60)
                                 << QStringLiteral("Файл не является корректным XML: в строке 2 файл обрывается");
        QTest::newRow("tags crossed") << QStringLiteral("crossed.xml") << QByteArray("<KVZU>\n<Parcels></KVZU>")
                                      << QStringLiteral("в строке 2 закрывающий тег не совпадает с открывающим "
                                                        "(libxml2: Opening and ending tag mismatch");
        QTest::newRow("empty") << QStringLiteral("empty.xml") << QByteArray() << QStringLiteral("Файл пуст.");
        // The length is given because the data ends in three NUL bytes: 1 + 3 + 4 + 3 = 11.
        // Without it QByteArray would stop at the first NUL and the content would be shorter.
        QTest::newRow("binary") << QStringLiteral("binary.xml") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)
                                << QStringLiteral("Файл не является корректным XML");
        // Well-formed XML, so the parser has nothing to object to; the refusal rests on the root
        // element, which the reason must name.
        QTest::newRow("not an extract") << QStringLiteral("other.xml") << QByteArray("<html><body/></html>")
                                        << QStringLiteral("корневой элемент «html»");
        // The root is one that extracts do have, but there is nothing in it. Such a file has to be
        // reported as an error, or it would vanish from the table without a trace.
        QTest::newRow("no objects") << QStringLiteral("bare.xml") << QByteArray("<KVZU/>")
                                    << QStringLiteral("нет сведений об объектах");
        QTest::newRow("not a zip") << QStringLiteral("delivery.zip") << QByteArray("PK but not a zip")
                                   << QStringLiteral("");
        // libxml2 would compare these pairwise for minutes.
        QByteArray attributes = "<KVZU";
        // Attributes named a0 to a199999, each a different name, so a duplicate check has to go
        // through them all. Comparing in pairs would take about 200,000 × 200,000 / 2, or 20
        // billion, comparisons. The text itself is small, some 2.3 MB, so a limit on file size
        // would not replace the limit on attributes that the reason names.
        for (int attribute = 0; attribute < 200000; ++attribute)
            attributes += " a" + QByteArray::number(attribute) + "=\"1\"";
        QTest::newRow("200,000 attributes")
            << QStringLiteral("attributes.xml") << attributes + "/>" << QStringLiteral("больше 10000 атрибутов");
    }

    // Builds a folder with two good extracts, a text file and the bad file of the data row, then
    // checks that the good ones are in the table and that the bad one gives exactly one error with
    // a readable reason.
    void folderWithBadFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A subfolder with a fixed name, because the folder's own name starts the file names in
        // the table, as in "extracts/a.xml". The temporary directory's name is random and could
        // not be compared.
        const QString folder = dir.filePath(QStringLiteral("extracts"));
        // mkpath makes both levels at once. It must come before the writes, since writeFile fails
        // in a folder that does not exist.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
        QVERIFY(writeFile(folder + QStringLiteral("/a.xml"), minimalLand("1:1:1:1")));
        QVERIFY(writeFile(folder + QStringLiteral("/inner/b.xml"), minimalLand("1:1:1:2")));
        // Must leave no trace: the counts below allow for two objects and one error, so a listed
        // text file would break one of them.
        QVERIFY(writeFile(folder + QStringLiteral("/notes.txt"), "not an extract, not listed"));
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, content));

        SummaryTable table;
        ExtractTableBuilder builder;
        // build returns true although one file cannot be read; that is told in the errors sheet
        // alone. A false result is what progressCanStop gets when the run is broken off.
        QVERIFY(builder.build(QStringList{folder}, table));
        QCOMPARE(table.rowCount(SummaryTable::Objects), 2);
        // The order is part of the check: the file directly in the folder comes before the one in
        // "inner", and the bad file must not shift or replace either of them.
        QCOMPARE(table.sheet(SummaryTable::Objects).rows.at(0).value(SummaryTable::ObjectFile),
                 QStringLiteral("extracts/a.xml"));
        QCOMPARE(table.sheet(SummaryTable::Objects).rows.at(1).value(SummaryTable::ObjectFile),
                 QStringLiteral("extracts/inner/b.xml"));
        QCOMPARE(table.rowCount(SummaryTable::Errors), 1);
        const QStringList error = table.sheet(SummaryTable::Errors).rows.first();
        QCOMPARE(error.value(SummaryTable::ErrorFile), QStringLiteral("extracts/") + name);
        // Three checks on the text: there is a reason at all, it holds the expected fragment, and
        // it is written as a Russian sentence. The last two print the reason itself, so a failure
        // shows the wording that was produced.
        QVERIFY2(!error.value(SummaryTable::Reason).isEmpty(), "an error row gives its reason");
        QVERIFY2(error.value(SummaryTable::Reason).contains(reason), qPrintable(error.value(SummaryTable::Reason)));
        QVERIFY2(isRussianSentence(error.value(SummaryTable::Reason)), qPrintable(error.value(SummaryTable::Reason)));
    }

    // A FIFO in a folder is no extract; named by itself it is refused without waiting for a writer.
    void fifoDoesNotBlock()
    {
        // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
        // does here. If the builder ever opened it that way, this test would hang instead of
        // failing on a comparison.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fifo = dir.filePath(QStringLiteral("pipe.xml"));
        // mkfifo takes a path in bytes, so the name goes through encodeName as Qt does for its own
        // file calls. It returns 0 on success; 0600 lets the owner read and write, so the refusal
        // cannot be put down to missing permissions.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(writeFile(dir.filePath(QStringLiteral("good.xml")), minimalLand("1:1:1:1")));
        SummaryTable table;
        ExtractTableBuilder builder;
        // The pipe is reached in two ways: through the folder that holds it and by its own path.
        // The folder has to pass over it in silence and the direct path has to give an error,
        // hence one error below and not two.
        QVERIFY(builder.build(QStringList{dir.path(), fifo}, table));
        QCOMPARE(table.rowCount(SummaryTable::Objects), 1);
        QCOMPARE(table.rowCount(SummaryTable::Errors), 1);
        const QString reason = table.sheet(SummaryTable::Errors).rows.first().value(SummaryTable::Reason);
        QVERIFY2(reason.contains(QStringLiteral("FIFO")), qPrintable(reason));
        QVERIFY2(isRussianSentence(reason), qPrintable(reason));
    }

    // The rights register's own extract: the object described beside its rights.
    void rightsRegisterExtract()
    {
        // The right has no cadastral number of its own; it has to be taken from ObjectDesc beside
        // it. The Name repeats the registration number after the kind, and the share is given as
        // two attributes instead of text.
        const QByteArray xml = R"(<ExtractObjectRight><ExtractObject><ObjectRight>
            <ObjectDesc><CadastralNumber>77:01:0001001:10</CadastralNumber><ObjectTypeText>Помещение</ObjectTypeText>
              <Area><Area>54.3</Area></Area><Address><Content>г. Москва, ул. Тверская, д. 1, кв. 2</Content></Address>
            </ObjectDesc>
            <Right><Owner><Person><Content>Петров Пётр Петрович</Content></Person></Owner>
              <Registration><RegNumber>77-77/001/2015-1</RegNumber><Name>Общая долевая собственность, № 77-77/001/2015-1</Name>
                <RegDate>2015-03-01</RegDate><Share Numerator="1" Denominator="2"/></Registration>
            </Right></ObjectRight></ExtractObject></ExtractObjectRight>)";
        SummaryTable table;
        ExtractTableBuilder::addExtract(xml, QStringLiteral("egrp.xml"), table);
        QCOMPARE(table.rowCount(SummaryTable::Errors), 0);
        QCOMPARE(table.rowCount(SummaryTable::Objects), 1);
        const QStringList object = table.sheet(SummaryTable::Objects).rows.first();
        // Each value sits in a different place inside ObjectDesc: the area two levels down in
        // Area/Area, the address in Content. The kind is taken here from ready text and not from a
        // code.
        QCOMPARE(object.value(SummaryTable::ObjectCadastralNumber), QStringLiteral("77:01:0001001:10"));
        QCOMPARE(object.value(SummaryTable::ObjectKind), QStringLiteral("Помещение"));
        QCOMPARE(object.value(SummaryTable::Area), QStringLiteral("54.3"));
        QCOMPARE(object.value(SummaryTable::Address), QStringLiteral("г. Москва, ул. Тверская, д. 1, кв. 2"));
        QCOMPARE(table.rowCount(SummaryTable::Rights), 1);
        const QStringList right = table.sheet(SummaryTable::Rights).rows.first();
        QCOMPARE(right.value(SummaryTable::RightCadastralNumber), QStringLiteral("77:01:0001001:10"));
        QCOMPARE(right.value(SummaryTable::Holder), QStringLiteral("Петров Пётр Петрович"));
        // Numerator 1 and Denominator 2 are joined to "1/2".
        QCOMPARE(right.value(SummaryTable::Share), QStringLiteral("1/2"));
        // Only the words before the comma are kept: "Общая долевая собственность, №
        // 77-77/001/2015-1" loses the number, which would otherwise stand in the column for the
        // kind of right.
        QCOMPARE(right.value(SummaryTable::RightKind), QStringLiteral("Общая долевая собственность"));
    }

    // addFile reports a path that does not exist through the table, like other unreadable files,
    // so the caller needs no check of its own beforehand.
    void missingFile()
    {
        SummaryTable table;
        ExtractTableBuilder::addFile({QStringLiteral("/nonexistent/x.xml"), QStringLiteral("x.xml")}, table);
        QCOMPARE(table.rowCount(SummaryTable::Errors), 1);
        const QString reason = table.sheet(SummaryTable::Errors).rows.first().value(SummaryTable::Reason);
        QVERIFY2(reason.contains(QStringLiteral("не найден")), qPrintable(reason));
        QVERIFY2(isRussianSentence(reason), qPrintable(reason));
    }

    // A ZIP with a good extract, a broken one and no XML besides.
    void zipEntries()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString zip = dir.filePath(QStringLiteral("delivery.zip"));
        // The text entry gives neither an object nor an error here, because the archive has XML
        // entries beside it. The broken entry lacks its closing tags and must not keep the good
        // one out.
        QVERIFY(ZipFixture::write(zip, {ZipFixture::file("good.xml", minimalLand("2:2:2:2")),
                                        ZipFixture::file("broken.xml", "<KVZU><Parcels>"),
                                        ZipFixture::file("readme.txt", "text")}));
        // An archive with no XML at all is different: it has no entry to blame, so the error is
        // recorded under the name of the archive itself.
        const QString empty = dir.filePath(QStringLiteral("empty.zip"));
        QVERIFY(ZipFixture::write(empty, {ZipFixture::file("readme.txt", "text")}));
        SummaryTable table;
        ExtractTableBuilder builder;
        QVERIFY(builder.build(QStringList{zip, empty}, table));
        QCOMPARE(table.rowCount(SummaryTable::Objects), 1);
        // An archive passed by its own path is shown by its file name, without the temporary
        // directory, followed by a slash and the entry.
        QCOMPARE(table.sheet(SummaryTable::Objects).rows.first().value(SummaryTable::ObjectFile),
                 QStringLiteral("delivery.zip/good.xml"));
        QCOMPARE(table.rowCount(SummaryTable::Errors), 2);
        // The errors come in the order in which the archives were passed to build, so at(0)
        // belongs to delivery.zip and at(1) to empty.zip.
        QCOMPARE(table.sheet(SummaryTable::Errors).rows.at(0).value(SummaryTable::ErrorFile),
                 QStringLiteral("delivery.zip/broken.xml"));
        QCOMPARE(table.sheet(SummaryTable::Errors).rows.at(1).value(SummaryTable::ErrorFile),
                 QStringLiteral("empty.zip"));
        for (const QStringList &error : table.sheet(SummaryTable::Errors).rows)
            QVERIFY2(isRussianSentence(error.value(SummaryTable::Reason)),
                     qPrintable(error.value(SummaryTable::Reason)));
    }

    // Entities are not expanded and nothing is fetched: a "billion laughs" ends as text or an error, fast.
    void entitiesStayUnexpanded()
    {
        // The entity "a" is ten letters long, and each of the nine that the loop adds, "b" to "j",
        // refers ten times to the one before. Expanding &j; would give 10 × 10^9, or ten billion,
        // characters from a document of well under a kilobyte.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE KVZU [<!ENTITY a \"aaaaaaaaaa\">";
        for (int i = 1; i < 10; ++i)
            laughs += QStringLiteral("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                          .arg(QChar('a' + i))
                          .arg(QChar('a' + i - 1))
                          .toLatin1();
        laughs += "]><KVZU><Parcels><Parcel CadastralNumber=\"1:1:1:1\"><Name>&j;</Name></Parcel></Parcels></KVZU>";
        SummaryTable table;
        ExtractTableBuilder::addExtract(laughs, QStringLiteral("laughs.xml"), table);
        // Either outcome will do, an object row or an error row, but there must be exactly one:
        // the document may not disappear, nor be counted on both sheets.
        QCOMPARE(table.rowCount(SummaryTable::Objects) + table.rowCount(SummaryTable::Errors), 1);
    }

    void progressCanStop()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Five files with the same cadastral number. They still count as separate rows, since the
        // table is kept by file and does not merge equal parcels.
        for (int i = 0; i < 5; ++i)
            QVERIFY(writeFile(dir.filePath(QStringLiteral("%1.xml").arg(i)), minimalLand("1:1:1:1")));
        SummaryTable table;
        ExtractTableBuilder builder;
        QVector<int> seen;
        // Returning true lets the run go on. After the first file 1 < 2 holds; after the second 2
        // < 2 does not, so build stops there. The total is part of the condition, so a wrong one
        // would stop the run at once and show up as a shorter list. The lambda holds seen by
        // reference, which therefore has to live as long as build runs.
        builder.setProgress([&](int done, int total) {
            seen.append(done);
            return total == 5 && done < 2;
        });
        QVERIFY(!builder.build(QStringList{dir.path()}, table));
        // The extra parentheses keep the preprocessor from taking the comma inside the braces as
        // one between the macro's arguments.
        QCOMPARE(seen, (QVector<int>{1, 2}));
        // The second file's row is already in the table when the callback is asked, so stopping
        // keeps what has been read; the three files left are not added.
        QCOMPARE(table.rowCount(SummaryTable::Objects), 2);
    }
};

// Runs the three classes one after another, each with the same command line. qExec returns the
// number of failed tests, and joining the results with OR makes the exit status non-zero if one
// class failed, even when those after it pass. The joined value is no count of failures. Each
// object has its own block, so the cached tables of the first are freed before the second starts.
int main(int argc, char *argv[])
{
    int status = 0;
    {
        TestTableMapping test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestTableShapes test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestTableFailures test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_tablemapping.moc"
