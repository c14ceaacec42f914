// The printed extracts of our templates carry the registry's sheet frame, read
// back from the PDF that `norvalis-render --pdf` writes: "Лист N" running over
// the whole extract, the counts of the sheet row matching the pages printed,
// every section from a sheet of its own, the header repeated on later sheets
// and the closing lines (and a signed extract's stamp) on every sheet.
#include "LatinWords.h"
#include "ToolRun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Joins a path onto the folder of real extracts. The macro must expand to a plain string literal,
// because the slash is glued to it at compile time. Nothing here checks that the file exists; the
// test functions do that and skip the row when it is absent.
QString realData(const char *relative)
{
    return QStringLiteral(NORVALIS_REALDATA_DIR "/") + QString::fromUtf8(relative);
}

QString fixture(const char *name)
{
    return QStringLiteral(NORVALIS_TEST_DATA_DIR "/newformat/") + QString::fromUtf8(name);
}

// One row of the sheet frame as a page reads it.
struct SheetRow
{
    int sheet = 0;         // "Лист N"
    int inSection = 0;     // "Лист № K раздела S"
    QString section;       // S
    int sectionSheets = 0; // "Всего листов раздела S"
    int sections = 0;      // "Всего разделов"
    int extractSheets = 0; // "Всего листов выписки"
};

// Reads the frame with two independent patterns, so a page can yield the running number without
// the counts or the other way round. A pattern that finds nothing leaves its fields at 0 or empty.
// Since callers expect numbers from 1 up, a missing frame fails their comparisons instead of
// passing unnoticed. The patterns use single spaces, so the page must have gone through
// simplified() first, as pagesOf does.
SheetRow rowOf(const QString &page)
{
    // Digits must follow "Лист " directly, so "Лист № 2 раздела 3" in the sheet row is not taken
    // for the running number.
    static const QRegularExpression running(QStringLiteral("(?:^|\\s)Лист (\\d+)(?=\\s|$)"));
    // The \2 makes the section named after "Всего листов раздела" the same one as before it. "Лист
    // № 2 раздела 3.1 Всего листов раздела 3.1: 4 Всего разделов: 8 Всего листов выписки: 20"
    // gives inSection 2, section "3.1", sectionSheets 4, sections 8 and extractSheets 20.
    static const QRegularExpression counts(
        QStringLiteral("Лист № (\\d+) раздела ([0-9.]+) Всего листов раздела \\2: (\\d+) Всего разделов: (\\d+) "
                       "Всего листов выписки: (\\d+)"));
    SheetRow row;
    const QRegularExpressionMatch sheet = running.match(page);
    if (sheet.hasMatch())
        row.sheet = sheet.captured(1).toInt();
    const QRegularExpressionMatch count = counts.match(page);
    if (count.hasMatch()) {
        row.inSection = count.captured(1).toInt();
        row.section = count.captured(2);
        row.sectionSheets = count.captured(3).toInt();
        row.sections = count.captured(4).toInt();
        row.extractSheets = count.captured(5).toInt();
    }
    return row;
}

// The text of every page, spaces collapsed.
QStringList pagesOf(const QString &pdf)
{
    const ToolRun text =
        ToolRun::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext closes each page with a form feed, so two pages split into three pieces, the last
    // one empty. Only that trailing piece is dropped: a blank page in the middle stays in the list
    // and keeps the sheet numbers in step with the indexes.
    QStringList pages = text.outText().split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}

int pageCountOf(const QString &pdf)
{
    // When the line is not found, captured(1) is empty and toInt() gives 0, which no printed
    // extract can have as its page count.
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(ToolRun::run(QStringLiteral("pdfinfo"), {pdf}).outText()).captured(1).toInt();
}

} // namespace

// Prints extracts with the norvalis-render tool in a process of its own, then reads the PDF back
// through pdftotext and pdfinfo. Qt Test pairs each test with the function of the same name ending
// in _data and runs it once per row. All rows share one temporary folder, and so the tool's cache
// and configuration too.
class RenderSheetsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everySheetCarriesTheFrame_data();
    void everySheetCarriesTheFrame();
    void pagesNotOursPrintWithoutFrame_data();
    void pagesNotOursPrintWithoutFrame();
    void noRoomForTheFrameWritesNothing();

private:
    ToolRun runPdf(const QString &folder, const QString &extract, const QStringList &layout) const;
    QString printed(const QString &extract, const QStringList &layout = {});

    QTemporaryDir m_work;
    // Raised before each use, so every call of printed() writes into a new folder ("1", "2" and so
    // on) and never finds the PDF of an earlier run there.
    int m_runs = 0;
};

void RenderSheetsTest::initTestCase()
{
#ifndef NORVALIS_RENDER_TOOL
    // A skip in initTestCase() skips every test of the class, so the empty result that runPdf
    // returns without the tool is never judged.
    QSKIP("norvalis-render is not built");
#endif
    QVERIFY(m_work.isValid());
}

ToolRun RenderSheetsTest::runPdf(const QString &folder, const QString &extract, const QStringList &layout) const
{
    ToolRun::Options options;
    // Cache, configuration and temporary files all go below m_work, so a run neither depends on
    // nor changes those of the account that runs the tests. QTemporaryDir removes them with the
    // rest at the end.
    options.environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_work.filePath(QStringLiteral("cache")));
    options.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_work.filePath(QStringLiteral("config")));
    options.environment.insert(QStringLiteral("TMPDIR"), m_work.path());
    // Five minutes for one run, as the rows include real plans of several megabytes.
    options.timeoutMs = 300000;
#ifdef NORVALIS_RENDER_TOOL
    return ToolRun::run(QStringLiteral(NORVALIS_RENDER_TOOL),
                        QStringList{QStringLiteral("--pdf"), folder} + layout + QStringList{extract}, options);
#else
    Q_UNUSED(folder);
    Q_UNUSED(extract);
    Q_UNUSED(layout);
    return {};
#endif
}

// The PDF that norvalis-render writes of extract (a file or a ZIP delivery).
QString RenderSheetsTest::printed(const QString &extract, const QStringList &layout)
{
    const QString folder = m_work.filePath(QString::number(++m_runs));
    const ToolRun run = runPdf(folder, extract, layout);
    // The caller sees only an empty path, so what the tool said is put into the test log here,
    // before it is lost.
    if (run.exitCode != 0) {
        qWarning("%s", qPrintable(run.err));
        return QString();
    }
    const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")});
    // Exactly one PDF is expected. None or several both give an empty path, which the tests report
    // as no PDF written.
    return pdfs.size() == 1 ? QDir(folder).filePath(pdfs.first()) : QString();
}

void RenderSheetsTest::everySheetCarriesTheFrame_data()
{
    QTest::addColumn<QString>("extract");
    QTest::addColumn<QStringList>("layout");  // --paper, --orientation, --margins
    QTest::addColumn<QString>("numberLabel"); // the object's number in the later sheets' header
    QTest::addColumn<QString>("everySheet");  // what else every sheet carries (the stamp)
    QTest::addColumn<int>("sections");        // 0: as many as the extract has

    // An empty list passes no layout options at all, so these rows print with the tool's own
    // defaults.
    const QStringList a4;
    const QString cadastral = QStringLiteral("Кадастровый номер:");
    const QString quarter = QStringLiteral("Номер кадастрового квартала:");
    QTest::newRow("land, eight sections")
        << fixture("extract_about_property_land-rows.xml") << a4 << cadastral << QString() << 8;
    QTest::newRow("land on A5, on its side")
        << fixture("extract_about_property_land-rows.xml")
        << QStringList{QStringLiteral("--paper"),   QStringLiteral("A5"),        QStringLiteral("--orientation"),
                       QStringLiteral("landscape"), QStringLiteral("--margins"), QStringLiteral("12")}
        << cadastral << QString() << 8;
    QTest::newRow("building") << fixture("extract_about_property_build.xml") << a4 << cadastral << QString() << 0;
    QTest::newRow("base parameters of a room")
        << fixture("extract_base_params_room.xml") << a4 << cadastral << QString() << 0;
    QTest::newRow("zone") << fixture("extract_about_zone.xml") << a4 << QStringLiteral("Реестровый номер границы:")
                          << QString() << 1;

    const struct
    {
        const char *name;
        const char *path;
        bool plan;
    } real[] = {
        {"real land", "max-bold__egrntodxf/tests/report.xml", false},
        {"real small land", "yixellet__cadaster_import/kvzu2qgis/test.xml", false},
        {"real base parameters of land", "GigaZiv__rsagent_db/test/report2.xml", false},
        {"real room", "olganow__register_from_archive/src/main/resources/output/5.xml", false},
        {"real boundary", "yixellet__cadaster_import/parser_elements/report-1.1.xml", false},
        {"real plan, smallest", "EgorTuryshev__Xml2Shape/samples/super_min.xml", true},
        {"real plan, 0.4 MB",
         "EgorTuryshev__Xml2Shape/samples/stock_xml_samples/"
         "report-396214c1-713b-48b0-aa54-d00448f5d47b-OfSite-2022-04-05-801143-11-010 (3).xml",
         true},
        {"real plan, 0.7 MB",
         "EgorTuryshev__Xml2Shape/samples/stock_xml_samples/"
         "report-001d8015-3d95-4de3-bd52-62ebb3f99d01-OfSite-2022-04-05-787063-11-010.xml",
         true},
        {"real plan, 0.9 MB",
         "iplaydollsdev__CadastralTestAssignment/CadastralTestAssignment/Files/"
         "extract_cadastral_plan_territory_23-10-21_14-21.xml",
         true},
        {"real plan, 3.6 MB",
         "EgorTuryshev__kpt2cad/output/838c1e0c-0a47-4f56-a439-c302f873eb40/"
         "report-1fe76bfd-8ff6-482a-9ae9-c537222bb160-OfSite-2022-04-05-791095-11-010.xml",
         true},
    };
    for (const auto &file : real) {
        // Plans are labelled by their quarter, the one boundary file is recognised by its name,
        // and everything else has a cadastral number. A new boundary file under another name would
        // get the wrong label here.
        const QString label = file.plan ? quarter
                              : QString::fromUtf8(file.path).contains(QLatin1String("report-1.1"))
                                  ? QStringLiteral("Реестровый номер границы:")
                                  : cadastral;
        QTest::newRow(file.name) << realData(file.path) << a4 << label << QString() << 0;
    }
    QTest::newRow("real signed plan, delivered as ZIP")
        << realData("EgorTuryshev__Xml2Shape/samples/zip_stock_xml_samples/11190801017.zip") << a4 << quarter
        << QStringLiteral("Электронная подпись") << 1;
}

void RenderSheetsTest::everySheetCarriesTheFrame()
{
    QFETCH(QString, extract);
    QFETCH(QStringList, layout);
    QFETCH(QString, numberLabel);
    QFETCH(QString, everySheet);
    QFETCH(int, sections);
    if (!QFileInfo::exists(extract))
        QSKIP("the real extract is not here");

    const QString pdf = printed(extract, layout);
    QVERIFY2(!pdf.isEmpty(), "no PDF was written");
    const QStringList pages = pagesOf(pdf);
    // Two tools count the pages separately, so a page lost while splitting the text shows up here.
    // If neither gives any output, 0 equals 0 and this passes; the next check catches that case.
    QCOMPARE(pages.size(), pageCountOf(pdf));
    QVERIFY(!pages.isEmpty());

    QStringList sectionsSeen;
    int inSection = 0;
    for (int index = 0; index < pages.size(); ++index) {
        const QString &page = pages[index];
        const SheetRow row = rowOf(page);
        const QString where = QStringLiteral("sheet %1: %2").arg(index + 1).arg(page.left(400));
        QVERIFY2(row.sheet == index + 1, qPrintable(where));
        QVERIFY2(row.extractSheets == pages.size(), qPrintable(where));
        // A changed section name marks the start of a new section. Looking for it among all
        // earlier ones also catches a section that comes back after another one: 1, 2, 1 fails on
        // the third sheet.
        if (sectionsSeen.isEmpty() || sectionsSeen.last() != row.section) {
            // A section starts a sheet, says so, and comes only once.
            QVERIFY2(!sectionsSeen.contains(row.section), qPrintable(where));
            QVERIFY2(row.inSection == 1, qPrintable(where));
            QVERIFY2(page.contains(QStringLiteral("Раздел ") + row.section + QLatin1Char(' ')), qPrintable(where));
            sectionsSeen.append(row.section);
            inSection = 0;
        } else {
            QVERIFY2(page.contains(numberLabel), qPrintable(where));
        }
        // The counter was set to 0 at a section's first sheet, so it becomes 1 there and grows by
        // one on each later sheet. Sections of one and two sheets must read 1, 1, 2.
        QVERIFY2(row.inSection == ++inSection, qPrintable(where));
        // The section's count is its sheets: the last one says as many.
        const bool lastOfSection = index + 1 == pages.size() || rowOf(pages[index + 1]).section != row.section;
        // Checked only on the last sheet of a section, where its own number and the section's
        // total must agree: sheet 3 of a section of three reads 3 and 3.
        QVERIFY2(!lastOfSection || row.sectionSheets == row.inSection, qPrintable(where));
        for (const char *closing : {"полное наименование должности", "подпись", "инициалы, фамилия", "М.П."})
            QVERIFY2(page.contains(QString::fromUtf8(closing)), qPrintable(where));
        QVERIFY2(everySheet.isEmpty() || page.contains(everySheet), qPrintable(where));
    }
    // The number of sections is known only once all sheets have been walked, so comparing it with
    // each sheet's row takes a second pass.
    for (const QString &page : pages)
        QCOMPARE(rowOf(page).sections, int(sectionsSeen.size()));
    // Russian words only, beside the Latin of the extract's own values (a ZIP's
    // stamp carries the certificate's Latin names and numbers).
    if (extract.endsWith(QLatin1String(".xml"))) {
        const QStringList foreign = LatinWords::foreign(pages.join(u' '), LatinWords::ofValues(extract));
        QVERIFY2(foreign.isEmpty(), qPrintable(QStringLiteral("Latin words in the PDF: ") + foreign.join(u' ')));
    }
    if (sections > 0)
        QCOMPARE(int(sectionsSeen.size()), sections);
}

void RenderSheetsTest::pagesNotOursPrintWithoutFrame_data()
{
    QTest::addColumn<QString>("extract");
    QTest::addColumn<QString>("shown"); // text the page prints

    QTest::newRow("registry's own stylesheet")
        << realData("gbezyuk__rosreestr-xml/standalone_script/data-samples/doc14347518.xml") << QString();
    const QString tree = m_work.filePath(QStringLiteral("unknown.xml"));
    // Only the path goes into the row. The file is flushed and closed when this object is
    // destroyed at the end of the function, before the test for the row reads it.
    QFile file(tree);
    if (file.open(QIODevice::WriteOnly))
        file.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><unknown_export><item>Объект № 1</item></unknown_export>");
    QTest::newRow("XML tree") << tree << QStringLiteral("Объект № 1");
}

void RenderSheetsTest::pagesNotOursPrintWithoutFrame()
{
    QFETCH(QString, extract);
    QFETCH(QString, shown);
    if (!QFileInfo::exists(extract))
        QSKIP("the real extract is not here");
    const QString pdf = printed(extract);
    QVERIFY2(!pdf.isEmpty(), "no PDF was written");
    const QString text = pagesOf(pdf).join(QLatin1Char(' '));
    QVERIFY2(text.contains(shown), qPrintable(text.left(400)));
    // The sheet row is the sign of the frame: these words belong to the pattern rowOf looks for on
    // framed pages.
    QVERIFY2(!text.contains(QStringLiteral("Всего листов выписки")), qPrintable(text.left(400)));
}

// Margins that leave the body no room under the frame print nothing, and say why.
void RenderSheetsTest::noRoomForTheFrameWritesNothing()
{
    const QString folder = m_work.filePath(QStringLiteral("no-room"));
    // Calls runPdf directly, because printed() would reduce the failure to an empty path and the
    // test needs the exit code and the message.
    const ToolRun run = runPdf(folder, fixture("extract_about_property_build.xml"),
                               {QStringLiteral("--margins"), QStringLiteral("10,125,10,125")});
    QVERIFY(run.finished);
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains(QStringLiteral("Уменьшите поля страницы")), qPrintable(run.err));
    QVERIFY(QDir(folder).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

// Runs with a QCoreApplication only, so no display is needed. The .moc include below it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(RenderSheetsTest)
#include "tst_render_sheets.moc"
