// The writers of the summary table: values typed as spreadsheets expect, the
// CSV details, the workbook's parts, and the workbook as LibreOffice reads it.
#include "engine/archive/ZipXmlReader.h"
#include "FixtureFiles.h"
#include "engine/table/CsvTableWriter.h"
#include "engine/table/SummaryTable.h"
#include "engine/table/SummaryTableWriter.h"
#include "engine/table/TableValue.h"
#include "engine/table/XlsxTableWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One row on each sheet with text that needs quoting, a number, a date.
SummaryTable sampleTable()
{
    SummaryTable table;
    // addRow hands back the new row with its columns already there, so cells are set by index.
    // Each reference is finished with before the next addRow, so nothing relies on it while the
    // table grows.
    QStringList &object = table.addRow(SummaryTable::Objects);
    // The semicolon is the CSV separator, so this name has to be quoted; csvSheet counts on that
    // when it splits the line.
    object[SummaryTable::ObjectFile] = QStringLiteral("a;b.xml");
    object[SummaryTable::ExtractDate] = QStringLiteral("2023-07-17T15:46:42+03:00");
    object[SummaryTable::ObjectCadastralNumber] = QStringLiteral("50:12:0060110:535");
    object[SummaryTable::Address] = QStringLiteral("г. Мытищи, \"Шолохово\"");
    object[SummaryTable::Area] = QStringLiteral("6717.1");
    object[SummaryTable::CadastralValue] = QStringLiteral("1325317.52");
    object[SummaryTable::Floors] = QStringLiteral("3");
    // Words in a column that otherwise holds numbers: both writers must leave them as they are.
    object[SummaryTable::Year] = QStringLiteral("около 1957");
    QStringList &right = table.addRow(SummaryTable::Rights);
    right[SummaryTable::RightFile] = QStringLiteral("b.xml");
    right[SummaryTable::Holder] = QStringLiteral("Иванов Иван Иванович\nИванова Анна");
    // Must stay text: a spreadsheet guessing types could take it for a date.
    right[SummaryTable::Share] = QStringLiteral("1/4");
    // Text that looks like a character escape of the workbook format.
    right[SummaryTable::RightNumber] = QStringLiteral("_x003D_SUM(1)");
    // Already in the form the table shows, unlike the ISO date of the object row.
    right[SummaryTable::RightDate] = QStringLiteral("15.07.2021");
    QStringList &restriction = table.addRow(SummaryTable::Restrictions);
    restriction[SummaryTable::RestrictionFile] = QStringLiteral("c.xml");
    // Month zero is no date, so the value has to be kept as text.
    restriction[SummaryTable::RestrictionDate] = QStringLiteral("2000-00-29");
    table.addError(QStringLiteral("d.xml"), QStringLiteral("файл пуст"));
    return table;
}

QByteArray zipEntry(const QString &zip, const QString &name)
{
    // The callback answers false once the part is found, so that reading can stop there. An
    // archive that cannot be read, a part that is not there and an empty part all come back as an
    // empty array.
    ZipXmlReader reader;
    QByteArray found;
    reader.read(zip, [&](const ZipXmlReader::Item &item) {
        if (item.path == name)
            found = item.data;
        return found.isEmpty();
    });
    return found;
}

} // namespace

// Goes from single values to whole files: TableValue reads numbers and dates, CsvTableWriter and
// XlsxTableWriter are checked on single cells, then SummaryTableWriter writes complete tables that
// are read back. The slots share no state; those that write files do so in a temporary folder of
// their own, and most start from a fresh sampleTable, so they can run alone or in a different
// order.
class TestTableWriters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        // Rows that are not numbers carry 0.0 as a filler, which the test does not compare.
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "1516" << true << 1516.0;
        QTest::newRow("decimal point") << "1325317.52" << true << 1325317.52;
        // Spaces group the digits and the comma is the decimal sign, so "6 717,1" reads as 6717.1.
        QTest::newRow("decimal comma, spaces") << "6 717,1" << true << 6717.1;
        QTest::newRow("no-break space") << QStringLiteral("1\u00A0000") << true << 1000.0;
        QTest::newRow("negative") << "-5" << true << -5.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("words") << "около 1957" << false << 0.0;
        QTest::newRow("exponent is text") << "1e3" << false << 0.0;
        QTest::newRow("infinity is text") << "inf" << false << 0.0;
        QTest::newRow("hex is text") << "0x10" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> read = TableValue::number(text);
        // A failed comparison returns from the test, so the value below is not read from an empty
        // optional.
        QCOMPARE(read.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*read, value);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        // An invalid QDate marks a text that must not be read as a date.
        QTest::addColumn<QDate>("date");
        QTest::newRow("russian") << "06.10.2021" << QDate(2021, 10, 6);
        QTest::newRow("iso") << "2016-09-21" << QDate(2016, 9, 21);
        // The late hour matters: 23:46 at +03:00 is 01:46 of the next day at +05:00, so converting
        // to another zone could give 18 July.
        QTest::newRow("with time and zone, the date as written") << "2023-07-17T23:46:42+03:00" << QDate(2023, 7, 17);
        QTest::newRow("zero month") << "2000-00-29" << QDate();
        // Three digits for the day: the reader may not take the first two and ignore the rest.
        QTest::newRow("bad day") << "2000-12-222" << QDate();
        // A valid date inside other words is not picked out, since the words change its meaning.
        QTest::newRow("words") << "не позднее 13.10.2014" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDate> read = TableValue::date(text);
        // value_or turns "no date" into an invalid QDate, and two of those compare equal, so one
        // comparison serves both kinds of row.
        QCOMPARE(read.value_or(QDate()), date);
        // Text that is no date must come back unchanged: "2016-09-21" becomes "21.09.2016", while
        // "2000-00-29" stays as it is.
        QCOMPARE(TableValue::dateText(text), date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : text);
    }

    void csvFields_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Собственность"
                               << "Собственность";
        QTest::newRow("separator") << "a;b"
                                   << "\"a;b\"";
        // Each inner quote is doubled and the whole put in quotes, so the closing quote of the
        // name and that of the field end up as three in a row.
        QTest::newRow("quote") << "ООО \"Ромашка\""
                               << "\"ООО \"\"Ромашка\"\"\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        // A carriage return alone can end a line for a reader, so it needs quotes as much as a
        // line feed.
        QTest::newRow("carriage return") << "a\rb"
                                         << "\"a\rb\"";
        // Quoted so that a reader which trims bare fields keeps the space.
        QTest::newRow("edge space") << " a"
                                    << "\" a\"";
        // The separator is a semicolon, so numbers with a decimal comma need no quotes.
        QTest::newRow("comma stays bare") << "1,5"
                                          << "1,5";
        // An empty value leaves nothing between its separators, not a pair of quotes.
        QTest::newRow("empty") << ""
                               << "";
    }

    void csvFields()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QCOMPARE(CsvTableWriter::field(value), field);
    }

    void csvFormulaGuard_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // An apostrophe goes before text that a spreadsheet could run as a formula: a start with
        // "=", "+", "@" or "-", also behind a tab or carriage return. Plain negative numbers stay
        // bare so that they remain numbers, and so do signs with nothing else after them. "+7 900"
        // is guarded although it looks like a number.
        const struct
        {
            // tag names the test row, value goes in, and written is the text expected before CSV
            // quoting.
            const char *tag, *value, *written;
        } cases[] = {
            {"formula", "=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
            {"plus", "+7 900", "'+7 900"},
            {"at", "@SUM(A1)", "'@SUM(A1)"},
            {"minus text", "-a", "'-a"},
            {"sum", "=1+1", "'=1+1"},
            {"minus sum", "-1+1", "'-1+1"},
            {"minus difference", "-1-1", "'-1-1"},
            {"plus command", "+cmd", "'+cmd"},
            {"at function", "@SUM(1;2)", "'@SUM(1;2)"},
            {"leading tab", "\t=1+1", "'\t=1+1"},
            {"leading carriage return", "\r=1+1", "'\r=1+1"},
            {"negative number", "-5", "-5"},
            {"negative decimal", "-1234,56", "-1234,56"},
            // what an extract writes for "no data" is no formula
            {"lone minus", "-", "-"},
            {"dashes", "---", "---"},
            {"lone plus", "+", "+"},
            {"lone at", "@", "@"},
            {"dash inside", "Иванов - арендатор", "Иванов - арендатор"},
            {"plain", "Иванов", "Иванов"},
        };
        // The texts contain Cyrillic, so they are decoded as UTF-8 explicitly.
        for (const auto &c : cases)
            QTest::newRow(c.tag) << QString::fromUtf8(c.value) << QString::fromUtf8(c.written);
    }

    void csvFormulaGuard()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        // First the guard by itself, then the same value through a whole sheet, to see that
        // sheetText applies it.
        QCOMPARE(CsvTableWriter::guardedText(value), written);
        SummaryTable table;
        table.addError(value, QStringLiteral("x"));
        const QString text = QString::fromUtf8(CsvTableWriter::sheetText(table.sheet(SummaryTable::Errors)));
        // The guard comes before the quoting: "@SUM(1;2)" becomes '@SUM(1;2), and that is quoted
        // for its semicolon. The line ends on both sides tie the match to one complete row after
        // the header.
        QVERIFY2(text.contains(QStringLiteral("\r\n") + CsvTableWriter::field(written) + QStringLiteral(";x\r\n")),
                 qPrintable(text));
    }

    void csvSheet()
    {
        const SummaryTable table = sampleTable();
        const QByteArray text = CsvTableWriter::sheetText(table.sheet(SummaryTable::Objects));
        QVERIFY2(text.startsWith("\xEF\xBB\xBF"), "UTF-8 with a byte-order mark");
        // The three bytes of the mark are skipped. Splitting at line feeds works because no value
        // in the object row of the sample contains one.
        const QList<QByteArray> lines = text.mid(3).split('\n');
        QCOMPARE(lines.size(), 3); // header, row, nothing after the last CRLF
        QVERIFY(lines.at(0).endsWith('\r') && lines.at(1).endsWith('\r'));
        QVERIFY(lines.at(2).isEmpty());
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Файл;Вид выписки;Дата выписки;").toUtf8()));
        // chopped(1) takes off the carriage return that the split left at the end of the line.
        const QStringList fields = QString::fromUtf8(lines.at(1)).chopped(1).split(QLatin1Char(';'));
        // "a;b.xml" is quoted, so it splits in two here: the fields after it shift by one.
        QCOMPARE(fields.at(0), QStringLiteral("\"a"));
        QCOMPARE(fields.at(1 + SummaryTable::ExtractDate), QStringLiteral("17.07.2023"));
        // The comma alone would need no quotes; the inner quotation marks do, and they are
        // doubled. There is no semicolon, so the address stays one field here.
        QCOMPARE(fields.at(1 + SummaryTable::Address), QStringLiteral("\"г. Мытищи, \"\"Шолохово\"\"\""));
        // The extract has a decimal point, and the CSV gets a decimal comma.
        QCOMPARE(fields.at(1 + SummaryTable::Area), QStringLiteral("6717,1"));
        QCOMPARE(fields.at(1 + SummaryTable::CadastralValue), QStringLiteral("1325317,52"));
        QCOMPARE(fields.at(1 + SummaryTable::Year), QStringLiteral("около 1957"));
        // One more than the columns, for the split file name. Empty cells count too, so the row
        // must have all its separators.
        QCOMPARE(fields.size(), table.sheet(SummaryTable::Objects).columns.size() + 1);
    }

    void csvFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // For CSV this path only gives the stem: each sheet goes to a file of its own with the
        // sheet's name added, and out.csv itself must not appear.
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QString error;
        QVERIFY2(SummaryTableWriter::write(sampleTable(), path, &error), qPrintable(error));
        const QStringList expected{
            dir.filePath(QStringLiteral("out_Объекты.csv")), dir.filePath(QStringLiteral("out_Права.csv")),
            dir.filePath(QStringLiteral("out_Ограничения.csv")), dir.filePath(QStringLiteral("out_Ошибки.csv"))};
        // The order is part of the check, as the positions below rely on it: 1 is the rights file
        // and 3 the errors file.
        QCOMPARE(SummaryTableWriter::outputFiles(path), expected);
        for (const QString &file : expected)
            QVERIFY2(FixtureFiles::readIfAny(file).startsWith("\xEF\xBB\xBF"), qPrintable(file));
        QVERIFY(!QFile::exists(path));
        // The holder's line break stays inside one quoted field.
        QVERIFY(FixtureFiles::readIfAny(expected.at(1))
                    .contains(QStringLiteral("\"Иванов Иван Иванович\nИванова Анна\"").toUtf8()));
        QVERIFY(FixtureFiles::readIfAny(expected.at(3)).contains(QStringLiteral("d.xml;файл пуст\r\n").toUtf8()));
    }

    void writeFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("xlsx in a missing folder") << "/nonexistent-folder/out.xlsx"
                                                  << "Не удалось записать файл «/nonexistent-folder/out.xlsx»";
        // The message names the file that could not be written, the first of the four, and not the
        // path that was asked for.
        QTest::newRow("csv in a missing folder") << "/nonexistent-folder/out.csv"
                                                 << "Не удалось записать файл «/nonexistent-folder/out_Объекты.csv»";
        // Refused because of its suffix; the message tells which ones are accepted.
        QTest::newRow("unknown suffix") << "out.ods"
                                        << "должно оканчиваться на .xlsx или .csv";
    }

    void writeFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QString error;
        // The table itself is good, so a failure can only come from the path.
        QVERIFY(!SummaryTableWriter::write(sampleTable(), path, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // A literal "_xHHHH_" would be read back as the character HHHH: its
    // underscore goes in as "_x005F_".
    void xlsxCellText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "Собственность"
                               << "Собственность";
        // Only the opening underscore is replaced: "_" becomes "_x005F_" and "x003D_SUM(1)"
        // follows unchanged. A reader decodes the first escape to "_" and has the original text
        // again.
        QTest::newRow("an escape") << "_x003D_SUM(1)"
                                   << "_x005F_x003D_SUM(1)";
        // Hex digits count in either case, and both escapes in the text are treated.
        QTest::newRow("lower-case hex, twice") << "a_x00e9_b_x0041_"
                                               << "a_x005F_x00e9_b_x005F_x0041_";
        // The first underscore is followed by another, not by "x", so it begins no escape and
        // stays bare.
        QTest::newRow("underscore before an escape") << "__x0041_"
                                                     << "__x005F_x0041_";
        // The escape of the underscore is itself text that looks like an escape, so it gets the
        // same treatment.
        QTest::newRow("the escape of an underscore") << "_x005F_"
                                                     << "_x005F_x005F_";
        // An escape needs exactly four hex digits between a lower-case "_x" and "_". This row and
        // the next three each break one part of that and must stay unchanged.
        QTest::newRow("three digits") << "_x041_"
                                      << "_x041_";
        QTest::newRow("not hex") << "_x00G1_"
                                 << "_x00G1_";
        QTest::newRow("no closing underscore") << "_x0041"
                                               << "_x0041";
        QTest::newRow("capital X") << "_X0041_"
                                   << "_X0041_";
        // The value has 32,006 characters, and a cut after 32,000 would keep only the underscore
        // of the escape. The whole escape is dropped instead: 31,999 letters and the ellipsis
        // remain.
        QTest::newRow("an escape at the cut is not split") << QString(31999, QChar(0x0430)) + QStringLiteral("_x0041_")
                                                           << QString(31999, QChar(0x0430)) + QChar(0x2026);
    }

    void xlsxCellText()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        QCOMPARE(QString::fromUtf8(XlsxTableWriter::cellText(value)), written);
    }

    // The workbook's own parts: typed cells, frozen header, filter, widths, no partial file left.
    void xlsxParts()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        QVERIFY(QFile(path).open(QIODevice::WriteOnly)); // an older table is replaced
        QString error;
        QVERIFY2(SummaryTableWriter::write(sampleTable(), path, &error), qPrintable(error));
        // Hidden files are listed too, so a temporary file left beside the workbook would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xlsx")});
        const QString workbook = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/workbook.xml")));
        for (const QString &sheet : {QStringLiteral("Объекты"), QStringLiteral("Права"), QStringLiteral("Ограничения"),
                                     QStringLiteral("Ошибки")})
            QVERIFY2(workbook.contains(QStringLiteral("name=\"%1\"").arg(sheet)), qPrintable(sheet));
        const QString sheet = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        QVERIFY2(sheet.contains(QStringLiteral("state=\"frozen\"")), "the header row is frozen");
        // Fifteen columns, A to O, and two rows: the filter covers the header and the data.
        QVERIFY2(sheet.contains(QStringLiteral("<autoFilter ref=\"A1:O2\"")), qPrintable(sheet.left(2000)));
        QVERIFY2(sheet.contains(QStringLiteral("<cols>")), "column widths");
        // Numbers keep the decimal point inside the workbook, where the CSV has a comma; the
        // display is left to the cell's format.
        QVERIFY2(sheet.contains(QStringLiteral("<v>6717.1</v>")), "the area is a number");
        QVERIFY2(sheet.contains(QStringLiteral("<v>1325317.52</v>")), "the value is a number");
        // Serials count days from 30 December 1899. 1 July 2023 is 45108, and 16 days more give
        // 45124.
        QVERIFY2(sheet.contains(QStringLiteral("<v>45124</v>")), "17.07.2023 is the date serial 45124");
        QVERIFY2(sheet.contains(QStringLiteral("около 1957")), "a year in words stays text");
        const QString rights = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/worksheets/sheet2.xml")));
        // The share number of the sample would otherwise be read back as "=SUM(1)".
        QVERIFY2(rights.contains(QStringLiteral("<t>_x005F_x003D_SUM(1)</t>")), qPrintable(rights));
    }

    // A cell holds at most 32,767 characters: a longer value is cut, the table still written.
    void xlsxLongText()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SummaryTable table;
        // More than the cell limit, in a letter that takes two bytes in UTF-8, so a cut that
        // counted bytes would give another length.
        table.addRow(SummaryTable::Objects)[SummaryTable::Address] = QString(40000, QChar(0x0430));
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        QString error;
        QVERIFY2(SummaryTableWriter::write(table, path, &error), qPrintable(error));
        const QString sheet = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        // 32,000 letters and an ellipsis make 32,001 characters, which leaves room below the
        // limit.
        QVERIFY(sheet.contains(QString(32000, QChar(0x0430)) + QChar(0x2026)));
        // One more letter in a row would mean that the cut came later.
        QVERIFY(!sheet.contains(QString(32001, QChar(0x0430))));
    }

    // The workbook opened by a spreadsheet program: LibreOffice converts each sheet to CSV.
    void xlsxInLibreOffice()
    {
        // An empty result means that the program is not in PATH; the test is then skipped, not
        // failed.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("table.xlsx"));
        QString error;
        QVERIFY2(SummaryTableWriter::write(sampleTable(), path, &error), qPrintable(error));
        // The conversion runs with a user profile inside the temporary folder, so it neither
        // touches the user's own settings nor meets a LibreOffice already running on them.
        QProcess office;
        // Both output channels go into one log, which is shown when the conversion fails or makes
        // no file.
        office.setProcessChannelMode(QProcess::MergedChannels);
        // Fields by ";", UTF-8, values as shown with their formats, every sheet to its own file.
        office.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                               QStringLiteral("-env:UserInstallation=file://%1/profile").arg(dir.path()),
                               QStringLiteral("--convert-to"),
                               QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,1049,false,false,true,"
                                              "false,false,-1"),
                               QStringLiteral("--outdir"), dir.filePath(QStringLiteral("csv")), path});
        QVERIFY2(office.waitForFinished(300000), "LibreOffice did not end its conversion within 5 minutes");
        const QString log = QString::fromUtf8(office.readAll());
        QVERIFY2(office.exitCode() == 0, qPrintable(log));
        // The converter names each file after the workbook and the sheet: table.xlsx with sheet
        // "Объекты" gives table-Объекты.csv.
        const QString objects =
            QString::fromUtf8(FixtureFiles::readIfAny(dir.filePath(QStringLiteral("csv/table-Объекты.csv"))));
        const QString rights =
            QString::fromUtf8(FixtureFiles::readIfAny(dir.filePath(QStringLiteral("csv/table-Права.csv"))));
        const QString errors =
            QString::fromUtf8(FixtureFiles::readIfAny(dir.filePath(QStringLiteral("csv/table-Ошибки.csv"))));
        // Checked apart from the exit code, because a status of 0 does not prove that a file was
        // written.
        QVERIFY2(!objects.isEmpty(), qPrintable(log));
        const QStringList objectRows = objects.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The header and one object; the empty piece after the last line feed is skipped.
        QCOMPARE(objectRows.size(), 2);
        QVERIFY(objectRows.at(0).startsWith(QStringLiteral("Файл;Вид выписки;Дата выписки;Номер выписки;")));
        // "2023-07-17T…" in the extract is shown as a date in the workbook's format, the value with
        // its thousands separator: both are typed cells, not text.
        QVERIFY2(objectRows.at(1).contains(QStringLiteral(";17.07.2023;")), qPrintable(objectRows.at(1)));
        // Separators as the locale of the conversion has them.
        QVERIFY2(objectRows.at(1).contains(QRegularExpression(QStringLiteral(";6717[.,]1;"))),
                 qPrintable(objectRows.at(1)));
        // The thousands separator may be a space, a comma or a no-break space, and the decimal
        // sign a point or a comma. The grouping appears only if the cell is a number with a
        // format.
        QVERIFY2(objectRows.at(1).contains(QRegularExpression(QStringLiteral(";1[ ,\u00A0]325[ ,\u00A0]317[.,]52;"))),
                 qPrintable(objectRows.at(1)));
        // The file name came through as a single cell: the semicolon in it is quoted again on
        // export.
        QVERIFY2(objectRows.at(1).startsWith(QStringLiteral("\"a;b.xml\";")), qPrintable(objectRows.at(1)));
        // The share was not turned into a date or a quotient.
        QVERIFY2(rights.contains(QStringLiteral(";1/4;")), qPrintable(rights));
        // The escape went through a real reader and came back as the literal text, neither a
        // formula nor with "_x005F_" left in it.
        QVERIFY2(rights.contains(QStringLiteral(";_x003D_SUM(1);")), qPrintable(rights));
        QVERIFY2(rights.contains(QStringLiteral(";15.07.2021")), qPrintable(rights));
        QVERIFY2(errors.contains(QStringLiteral("d.xml;файл пуст")), qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(TestTableWriters)
#include "tst_tablewriters.moc"
