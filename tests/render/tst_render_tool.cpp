// norvalis-render as scripts use it: outputs, exit status, messages.
#include "FixtureFiles.h"
#include "LocalHttpServer.h"
#include "ToolRun.h"
#include "ZipFixture.h"
#include "engine/archive/ZipArchive.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

// Runs the built norvalis-render as a separate process and judges it by what a script can see:
// exit status, both output streams, the files written and what is left in the temporary folder.
// init() prepares a work folder with one small stylesheet, the tests add extracts or ZIPs beside
// it, and runTool() starts the program with an environment that points its cache, settings and
// temporary files into that folder. Tests that must act on a run while it lasts, or start it in
// another way, handle the process themselves but use the same toolEnvironment(). PDF results are
// read back through the Poppler commands.
class RenderToolTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pageToStandardOutput();
    void pageToFile();
    void errorPageIsWrittenAndFails();
    void severalExtractsIntoFolder();
    void severalExtractsToPdf();
    void propertyExtractPdfKeepsTextAndHeadings_data();
    void propertyExtractPdfKeepsTextAndHeadings();
    void zipDeliveries_data();
    void zipDeliveries();
    void signedExtractStamped_data();
    void signedExtractStamped();
    void wrongArguments_data();
    void wrongArguments();
    void argumentsAfterDoubleDashAreFiles_data();
    void argumentsAfterDoubleDashAreFiles();
    void signalRemovesWhatWasUnpacked_data();
    void signalRemovesWhatWasUnpacked();
    void foldersOfEndedRunsGoAtTheNextOne();
    void plainRenderingLoadsNoMoreThanItNeeds();
    void largeExtractLeavesItsMemoryToTheExit();

private:
    // Waits for the program to end and returns its status and streams. A minute is the default
    // limit; signedExtractStamped() asks for five.
    ToolRun runTool(const QStringList &arguments, int timeoutMs = 60000) const;
    QProcessEnvironment toolEnvironment() const;
    QString path(const QString &name) const { return m_work->filePath(name); }
    // The program's temporary folder that the tools share with the window.
    QString unpackRoot() const { return path(QStringLiteral("tmp/Norvalis")); }
    // What unpacking left there: folders and lock files.
    QStringList unpackedLeft() const;
    // The extract refers to view.xsl by a relative name, so a name with a subfolder needs a copy
    // of the stylesheet in that subfolder.
    QString writeGoodExtract(const QString &name) const;
    // Starts norvalis-render and returns once it has unpacked a ZIP (false
    // when it ended first); the signals as a shell's foreground command has them.
    bool startAndAwaitUnpacking(QProcess &tool, const QStringList &arguments) const;
    // Makes only the bytes, for packing into a ZIP. The stylesheet may be a full URL in place of
    // the default file name, which the held PDF run uses.
    static QByteArray extractNamed(const QByteArray &name, const QByteArray &stylesheet = "view.xsl");

    // Replaced by init() before each test function and data row; the old folder is removed with
    // everything the previous run wrote.
    std::unique_ptr<QTemporaryDir> m_work;
};

void RenderToolTest::initTestCase()
{
#ifndef NORVALIS_RENDER_TOOL
    // A skip in initTestCase() leaves out all the tests of the class. The #ifdef blocks further
    // down let the file compile when the tool's path is not defined.
    QSKIP("norvalis-render is not built");
#endif
}

void RenderToolTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // Each expected text in these tests comes from this template: an extract whose Name is
    // "Квартира" gives "Объект: Квартира". Finding it shows that the stylesheet ran on the right
    // extract.
    FixtureFiles::write(
        path(QStringLiteral("view.xsl")),
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
        "<xsl:template match=\"/\"><p>Объект: <xsl:value-of select=\"/Extract/Name\"/></p></xsl:template>"
        "</xsl:stylesheet>");
}

QProcessEnvironment RenderToolTest::toolEnvironment() const
{
    // Starts from the caller's environment, so PATH, library paths and locale stay; only the
    // variables that could let the user's own data in are replaced below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With cache and settings inside the work folder, a run neither sees nor changes those of the
    // person who runs the tests.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    // Removed, not set to something else: a folder of stylesheets or templates named in the
    // developer's shell would otherwise change which stylesheet a page gets.
    environment.remove(QStringLiteral("NORVALIS_STYLESHEET_DIR"));
    environment.remove(QStringLiteral("NORVALIS_TEMPLATE_DIR"));
    // The folder has to exist before the program starts, as TMPDIR only names it. The call does no
    // harm when the folder is already there, so each run may repeat it.
    QDir().mkpath(path(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    return environment;
}

ToolRun RenderToolTest::runTool(const QStringList &arguments, int timeoutMs) const
{
#ifdef NORVALIS_RENDER_TOOL
    ToolRun::Options options;
    options.environment = toolEnvironment();
    options.timeoutMs = timeoutMs;
    return ToolRun::run(QStringLiteral(NORVALIS_RENDER_TOOL), arguments, options);
#else
    Q_UNUSED(arguments);
    Q_UNUSED(timeoutMs);
    // Reached only in a build without the tool, where initTestCase() has already skipped the
    // tests; it is here so that the function still returns a value.
    return {};
#endif
}

QStringList RenderToolTest::unpackedLeft() const
{
    QStringList left;
    // Searches the whole temporary folder at any depth, hidden entries included, so leftovers are
    // found wherever they were put. The hyphen in the pattern keeps the shared folder Norvalis
    // itself off the list.
    QDirIterator entries(path(QStringLiteral("tmp")), {QStringLiteral("norvalis-*")},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        left << entries.next();
    return left;
}

QByteArray RenderToolTest::extractNamed(const QByteArray &name, const QByteArray &stylesheet)
{
    // The name and the stylesheet are inserted as they are, so they must not contain characters
    // that XML would need escaped.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" + stylesheet
           + "\"?>\n<Extract><Name>" + name + "</Name></Extract>\n";
}

bool RenderToolTest::startAndAwaitUnpacking(QProcess &tool, const QStringList &arguments) const
{
#ifdef NORVALIS_RENDER_TOOL
    tool.setProcessEnvironment(toolEnvironment());
    // The modifier runs in the child process between fork and exec, where only async-signal-safe
    // calls are allowed; keep allocations and Qt calls out of it.
    tool.setChildProcessModifier([] {
        // Ignored signals stay ignored across exec. If the tests were started with SIGINT or
        // SIGHUP ignored, as in a background job or under nohup, the tool would inherit that and
        // the signal tests would depend on how they were launched.
        for (const int number : {SIGINT, SIGTERM, SIGHUP})
            ::signal(number, SIG_DFL);
        // The mask of blocked signals is inherited too; a signal blocked in the parent would stay
        // pending in the tool and never reach it.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    tool.start(QStringLiteral(NORVALIS_RENDER_TOOL), arguments);
    // Wherever in the temporary folder it unpacks.
    const auto unpacked = [this] {
        // Only folders count here: a lock file with a similar name does not show that unpacking
        // has begun.
        QDirIterator folders(path(QStringLiteral("tmp")), {QStringLiteral("norvalis-zip-*")},
                             QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        return folders.hasNext();
    };
    QElapsedTimer clock;
    clock.start();
    // Looks again about every 20 ms until the folder appears, the program ends or two minutes
    // pass. waitForFinished() serves as the pause and also lets QProcess notice that the program
    // has ended.
    while (!unpacked() && tool.state() != QProcess::NotRunning && clock.elapsed() < 120000)
        tool.waitForFinished(20);
    // Both are asked again after the loop: a run that unpacked and ended at once is of no use to a
    // caller that wants to signal it.
    return unpacked() && tool.state() == QProcess::Running;
#else
    Q_UNUSED(tool);
    Q_UNUSED(arguments);
    return false;
#endif
}

QString RenderToolTest::writeGoodExtract(const QString &name) const
{
    return FixtureFiles::write(path(name), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n"
                                           "<Extract><Name>Квартира</Name></Extract>\n");
}

void RenderToolTest::pageToStandardOutput()
{
    // With neither -o nor a folder option, the page of a single extract goes to standard output.
    const ToolRun run = runTool({writeGoodExtract(QStringLiteral("good.xml"))});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(QString::fromUtf8(run.out).contains(QStringLiteral("Объект: Квартира")), run.out.constData());
    // A successful run says nothing on stderr, so a script may treat any text there as a message
    // about a problem.
    QCOMPARE(run.err, QString());
}

void RenderToolTest::pageToFile()
{
    const QString output = path(QStringLiteral("out/page.html"));
    // The folder for -o is made by the test, so this case says nothing about whether the tool
    // would create it.
    QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
    const ToolRun run = runTool({writeGoodExtract(QStringLiteral("good.xml")), QStringLiteral("-o"), output});
    QCOMPARE(run.exitCode, 0);
    // With -o the page goes to the file alone; it is not repeated on standard output.
    QVERIFY(run.out.isEmpty());
    QVERIFY(QString::fromUtf8(FixtureFiles::read(output)).contains(QStringLiteral("Объект: Квартира")));
}

void RenderToolTest::errorPageIsWrittenAndFails()
{
    // Name is still open when </Extract> comes on the third line, so that is where the parser
    // finds the mismatch and why "строка 3" is expected below.
    const QString broken = FixtureFiles::write(path(QStringLiteral("broken.xml")), "<Extract>\n<Name>\n</Extract>");
    const QString output = path(QStringLiteral("broken.html"));
    const ToolRun run = runTool({broken, QStringLiteral("-o"), output});
    // Status 1 means that an extract failed, as opposed to 2, which wrongArguments() expects for a
    // command line that cannot be used.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("broken.xml")) && run.err.contains(QStringLiteral("строка 3")),
             qPrintable(run.err));
    // The page is written in spite of the failure and carries the same line number as stderr, so
    // someone who only opens the file still learns what went wrong.
    QVERIFY(QString::fromUtf8(FixtureFiles::read(output)).contains(QStringLiteral("строка 3")));
}

void RenderToolTest::severalExtractsIntoFolder()
{
    const QString folder = path(QStringLiteral("pages"));
    FixtureFiles::write(path(QStringLiteral("sub/view.xsl")), FixtureFiles::read(path(QStringLiteral("view.xsl"))));
    // Two extracts share the base name "first", and an empty file stands between the good ones.
    // One run thus covers a clash of output names and an extract that fails in the middle.
    const QStringList extracts{
        writeGoodExtract(QStringLiteral("first.xml")), FixtureFiles::write(path(QStringLiteral("empty.xml")), {}),
        writeGoodExtract(QStringLiteral("sub/first.xml")), writeGoodExtract(QStringLiteral("second.xml"))};
    const ToolRun run = runTool(QStringList{QStringLiteral("--output-dir"), folder} + extracts);

    // One failed extract is enough for status 1, though the other three pages are written.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("empty.xml")), qPrintable(run.err));
    // Only the failed extract may be named; a message about a good one would mislead whoever reads
    // the log.
    QVERIFY(!run.err.contains(QStringLiteral("second.xml")));
    // The second "first" becomes first-2.html instead of overwriting the page written before it.
    for (const char *name : {"first.html", "first-2.html", "second.html"})
        QVERIFY(QString::fromUtf8(FixtureFiles::read(folder + QLatin1Char('/') + QLatin1String(name)))
                    .contains(QStringLiteral("Объект: Квартира")));
    // The empty extract still gets a page, which says that the file is empty.
    QVERIFY(QString::fromUtf8(FixtureFiles::read(folder + QStringLiteral("/empty.html")))
                .contains(QStringLiteral("Файл пуст")));
}

static QString runPoppler(const QString &program, const QString &pdf)
{
    // pdftotext writes a file beside the PDF unless "-" sends the text to standard output, while
    // pdfinfo prints there by itself and takes only the file name.
    return ToolRun::run(program, program == QStringLiteral("pdftotext") ? QStringList{pdf, QStringLiteral("-")}
                                                                        : QStringList{pdf})
        .outText();
}

void RenderToolTest::severalExtractsToPdf()
{
    const QString folder = path(QStringLiteral("pdf"));
    // missing.xml is never created and broken.xml leaves its root open, so the run meets an
    // unreadable file and an unparsable one between two good extracts.
    const QStringList extracts{writeGoodExtract(QStringLiteral("first.xml")), path(QStringLiteral("missing.xml")),
                               FixtureFiles::write(path(QStringLiteral("broken.xml")), "<Extract>"),
                               writeGoodExtract(QStringLiteral("second.xml"))};
    const ToolRun run =
        runTool(QStringList{QStringLiteral("--pdf"), folder, QStringLiteral("--paper"), QStringLiteral("A5"),
                            QStringLiteral("--orientation"), QStringLiteral("landscape"), QStringLiteral("--margins"),
                            QStringLiteral("12")}
                + extracts);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("missing.xml")) && run.err.contains(QStringLiteral("broken.xml")),
             qPrintable(run.err));
    // Unlike the HTML output, which writes an error page, a failed extract leaves no PDF behind.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/broken.pdf")));
    for (const char *name : {"first.pdf", "second.pdf"}) {
        const QString pdf = folder + QLatin1Char('/') + QLatin1String(name);
        QVERIFY2(runPoppler(QStringLiteral("pdftotext"), pdf).contains(QStringLiteral("Объект: Квартира")), name);
        // A5 turned on its side: 595 × 420 points.
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
                                                 .match(runPoppler(QStringLiteral("pdfinfo"), pdf));
        QVERIFY2(size.hasMatch(), name);
        // A5 is 148 by 210 mm. 210 / 25.4 × 72 gives 595.3 points and 148 / 25.4 × 72 gives 419.5,
        // with the longer side first as the page is turned. Two points of tolerance allow for
        // rounding by the printing code.
        QVERIFY2(qAbs(size.captured(1).toDouble() - 595.3) < 2 && qAbs(size.captured(2).toDouble() - 419.5) < 2,
                 qPrintable(size.captured(0)));
    }
}

// The property extracts that the PDF test prints: file, cadastral number, holder.
struct PrintedExtract
{
    // The base name also names the HTML page and the PDF, so the extracts in the list must have
    // different base names.
    QString path;
    QString cadastralNumber;
    // Compared with text in which each run of white space is a single space, so write it here with
    // single spaces.
    QString holder;
};

static QList<PrintedExtract> printedExtracts()
{
    // The two fixtures are always printed; the real extracts join them only when they are present,
    // so the test never becomes empty.
    QList<PrintedExtract> extracts{
        {QStringLiteral(NORVALIS_TEST_DATA_DIR "/newformat/extract_about_property_build.xml"),
         QStringLiteral("69:40:0100123:245"), QStringLiteral("Российская Федерация")},
        {QStringLiteral(NORVALIS_TEST_DATA_DIR "/newformat/extract_base_params_build.xml"),
         QStringLiteral("69:40:0100123:246"), QStringLiteral("Орлова Наталья Павловна")}};
    const QList<PrintedExtract> real{
        {QStringLiteral(NORVALIS_REALDATA_DIR "/max-bold__egrntodxf/tests/report.xml"),
         QStringLiteral("50:12:0060110:535"), QStringLiteral("Общество с ограниченной ответственностью Спортивный")},
        {QStringLiteral(NORVALIS_REALDATA_DIR "/olganow__register_from_archive/src/main/resources/output/5.xml"),
         QStringLiteral("00:14:0000000:0000"), QStringLiteral("Иванов Иван Иванович")}};
    for (const PrintedExtract &extract : real) {
        // An absent real extract is dropped without a skip, unlike in tests that depend on one
        // file: the remaining extracts still make the test worth running.
        if (QFileInfo::exists(extract.path))
            extracts.append(extract);
    }
    return extracts;
}

static QString collapsedSpaces(QString text)
{
    // pdftotext breaks lines where the page does, so a name may come out as "Орлова\nНаталья".
    // Both sides of a comparison go through this function to read alike.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return text.replace(spaces, QStringLiteral(" ")).trimmed();
}

// The texts of the page's headings, as they read.
static QStringList headingsOf(const QByteArray &html)
{
    // The lazy ".*?" ends at the nearest closing tag, so two headings are not joined into one
    // match, and the option lets a heading run over several source lines.
    static const QRegularExpression heading(QStringLiteral("<h[1-4][^>]*>(.*?)</h[1-4]>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList headings;
    for (const QRegularExpressionMatch &match : heading.globalMatch(QString::fromUtf8(html))) {
        QString text = match.captured(1);
        // Inner tags go first, so that only text is left to decode. "&amp;" is replaced last:
        // "&amp;quot;" then ends as the literal text "&quot;", while the other order would turn it
        // into a quotation mark.
        text.remove(tag)
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        headings.append(collapsedSpaces(text));
    }
    return headings;
}

void RenderToolTest::propertyExtractPdfKeepsTextAndHeadings_data()
{
    // Different pages put the sections' headings at different heights, so
    // that some would fall at a page's foot if nothing kept them with what follows.
    QTest::addColumn<QString>("paper");
    // Passed on as given to --orientation, and the next column to --margins, so the rows must use
    // words and numbers that the tool accepts.
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<QString>("margins");
    QTest::newRow("A4") << "A4"
                        << "portrait"
                        << "10";
    QTest::newRow("A5 on its side") << "A5"
                                    << "landscape"
                                    << "12";
    QTest::newRow("A5, wide margins") << "A5"
                                      << "portrait"
                                      << "18";
    QTest::newRow("A4 on its side, wide margins") << "A4"
                                                  << "landscape"
                                                  << "20";
}

void RenderToolTest::propertyExtractPdfKeepsTextAndHeadings()
{
    QFETCH(QString, paper);
    QFETCH(QString, orientation);
    QFETCH(QString, margins);
    const QList<PrintedExtract> extracts = printedExtracts();
    QStringList paths;
    for (const PrintedExtract &extract : extracts)
        paths.append(extract.path);
    const QString pages = path(QStringLiteral("pages"));
    const QString pdfs = path(QStringLiteral("pdf"));
    // The HTML pages are made only to learn the headings' texts, since a PDF read back as plain
    // text no longer tells which lines were headings.
    QCOMPARE(runTool(QStringList{QStringLiteral("--output-dir"), pages} + paths).exitCode, 0);
    const ToolRun run =
        runTool(QStringList{QStringLiteral("--pdf"), pdfs, QStringLiteral("--paper"), paper,
                            QStringLiteral("--orientation"), orientation, QStringLiteral("--margins"), margins}
                + paths);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    for (const PrintedExtract &extract : extracts) {
        // The tool names its outputs after the extract without its last suffix: 5.xml gives 5.html
        // and 5.pdf.
        const QString name = QFileInfo(extract.path).completeBaseName();
        const QString pdf = pdfs + QLatin1Char('/') + name + QStringLiteral(".pdf");
        // Text stays text.
        const QString text = collapsedSpaces(runPoppler(QStringLiteral("pdftotext"), pdf));
        // Finding the number and the holder through pdftotext shows that the PDF holds characters
        // that can be searched and copied, not pictures of them.
        QVERIFY2(text.contains(extract.cadastralNumber), qPrintable(name));
        QVERIFY2(text.contains(extract.holder), qPrintable(name));

        // No page ends with a heading, nor with the last line of one.
        const QStringList headings =
            headingsOf(FixtureFiles::read(pages + QLatin1Char('/') + name + QStringLiteral(".html")));
        // Guards the loop below: with no headings found, it would have nothing to compare and each
        // page would pass.
        QVERIFY2(headings.size() > 3, qPrintable(name));
        // Run without runPoppler() because -layout is needed here: it keeps the lines as they
        // stand on the page, so the last line of the output is the lowest one.
        const ToolRun layout =
            ToolRun::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(layout.finished, qPrintable(layout.err));
        // pdftotext puts a form feed after each page. The piece after the last one is empty and
        // falls out at the length check below.
        const QStringList printedPages = layout.outText().split(QLatin1Char('\f'));
        for (int page = 0; page < printedPages.size(); ++page) {
            const QStringList lines = printedPages[page].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QString last;
            // Goes up from the foot of the page to the first line that still has text after its
            // spaces are collapsed, as lines of blanks alone may follow the real last line.
            for (auto line = lines.crbegin(); line != lines.crend() && last.isEmpty(); ++line)
                last = collapsedSpaces(*line);
            // A line of fewer than six characters, such as a number, could be part of some heading
            // by chance, so such pages are not judged. This also skips pages without text.
            if (last.size() < 6)
                continue;
            for (const QString &heading : headings) {
                // The heading is searched for the line, not the line for the heading: of a heading
                // that wraps over two lines only the second may stand last, and that piece is
                // contained in the whole heading.
                QVERIFY2(
                    !heading.contains(last),
                    qPrintable(
                        QStringLiteral("%1, page %2 ends with the heading «%3»").arg(name).arg(page + 1).arg(heading)));
            }
        }
    }
}

void RenderToolTest::zipDeliveries_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("outputs"); // files in the output folder "out"
    QTest::addColumn<QString>("message");     // a part of stderr
    // "out" is only a marker here, because the work folder does not exist yet when rows are made;
    // the test function replaces it with the full path.
    const QStringList html{QStringLiteral("--output-dir"), QStringLiteral("out")};
    const QStringList pdf{QStringLiteral("--pdf"), QStringLiteral("out")};
    QTest::newRow("every extract of a ZIP, to HTML")
        << html << QStringList{"two.zip", "plain.xml"} << 0 << QStringList{"a.html", "b.html", "plain.html"} << "";
    QTest::newRow("every extract of a ZIP, to PDF")
        << pdf << QStringList{"two.zip", "plain.xml"} << 0 << QStringList{"a.pdf", "b.pdf", "plain.pdf"} << "";
    // A delivery without extracts counts as a failure, but it does not stop the inputs named after
    // it.
    QTest::newRow("a ZIP without extracts fails, the rest is written")
        << html << QStringList{"empty.zip", "plain.xml"} << 1 << QStringList{"plain.html"} << "нет выписок";
    QTest::newRow("a broken ZIP fails, to PDF")
        << pdf << QStringList{"broken.zip", "plain.xml"} << 1 << QStringList{"plain.pdf"} << "broken.zip";
    QTest::newRow("a ZIP with one extract, to standard output")
        << QStringList() << QStringList{"one.zip"} << 0 << QStringList() << "";
    // Status 2, as for wrong arguments: two pages cannot share standard output, and the message
    // points to the option that would help.
    QTest::newRow("a ZIP with two extracts needs a folder")
        << QStringList() << QStringList{"two.zip"} << 2 << QStringList() << "--output-dir";
    // Entries refused on unpacking are named, and the run says not all was shown.
    QTest::newRow("a name that leads out of the folder is named, the rest is written")
        << html << QStringList{"slip.zip"} << 1 << QStringList{"a.html"}
        << "slip.zip: имя «../evil.xml» ведёт за пределы папки распаковки";
    QTest::newRow("a ZIP nested too deep is named, the rest is written")
        << html << QStringList{"deep.zip"} << 1 << QStringList{"a.html", "b.html"}
        << "deep.zip: архив «inner.zip» вложен глубже 2 уровней и не раскрыт";
    // The archive names two extracts, a.xml and the refused one; the stylesheet is not counted,
    // hence "1 из 2". The good page still goes to standard output, and status 1 tells a script
    // that it is not everything.
    QTest::newRow("a refused entry beside the one extract, to standard output")
        << QStringList() << QStringList{"slip.zip"} << 1 << QStringList() << "не показаны 1 из 2: ";
    QTest::newRow("a refused entry, to PDF")
        << pdf << QStringList{"slip.zip"} << 1 << QStringList{"a.pdf"} << "«../evil.xml»";
}

// A ZIP delivery stands for the extracts inside it; what was unpacked goes.
void RenderToolTest::zipDeliveries()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, inputs);
    QFETCH(int, exitCode);
    QFETCH(QStringList, outputs);
    QFETCH(QString, message);
    const QByteArray style = FixtureFiles::read(path(QStringLiteral("view.xsl")));
    const auto extract = [](const QByteArray &name) { return extractNamed(name); };
    // Each ZIP carries its own view.xsl, because the extracts look for it beside themselves in the
    // folder they are unpacked to.
    QVERIFY(ZipFixture::write(path(QStringLiteral("two.zip")),
                              {ZipFixture::file("a.xml", extract("Дом")), ZipFixture::file("view.xsl", style),
                               ZipFixture::file("b.xml", extract("Сад"))}));
    QVERIFY(ZipFixture::write(path(QStringLiteral("one.zip")),
                              {ZipFixture::file("a.xml", extract("Дом")), ZipFixture::file("view.xsl", style)}));
    QVERIFY(ZipFixture::write(path(QStringLiteral("empty.zip")), {ZipFixture::file("readme.txt", "текст")}));
    // Begins with the signature of a ZIP entry, so it looks like an archive from its first bytes,
    // but nothing after them can be read as one.
    FixtureFiles::write(path(QStringLiteral("broken.zip")), "PK\x03\x04 not an archive");
    // The third entry tries to climb out of the unpacking folder with "..". It is a valid extract,
    // so only its name can be the reason for leaving it out.
    QVERIFY(ZipFixture::write(path(QStringLiteral("slip.zip")),
                              {ZipFixture::file("a.xml", extract("Дом")), ZipFixture::file("view.xsl", style),
                               ZipFixture::file("../evil.xml", extract("Чужой"))}));
    // deep.zip holds middle.zip, which holds inner.zip: one level too many.
    QVERIFY(ZipFixture::write(path(QStringLiteral("inner.zip")), {ZipFixture::file("c.xml", extract("Лес"))}));
    // middle.zip is the deepest archive that is still opened, so it brings its own stylesheet for
    // b.xml. inner.zip stays closed, and no output for its c.xml is expected in any row.
    QVERIFY(ZipFixture::write(path(QStringLiteral("middle.zip")),
                              {ZipFixture::file("b.xml", extract("Сад")), ZipFixture::file("view.xsl", style),
                               ZipFixture::file("inner.zip", FixtureFiles::read(path(QStringLiteral("inner.zip"))))}));
    QVERIFY(
        ZipFixture::write(path(QStringLiteral("deep.zip")),
                          {ZipFixture::file("a.xml", extract("Дом")), ZipFixture::file("view.xsl", style),
                           ZipFixture::file("middle.zip", FixtureFiles::read(path(QStringLiteral("middle.zip"))))}));
    writeGoodExtract(QStringLiteral("plain.xml"));
    QStringList arguments;
    // Only the marker "out" becomes a path; the option names go through as they are.
    for (const QString &option : options)
        arguments << (option == QLatin1String("out") ? path(option) : option);
    for (const QString &input : inputs)
        arguments << path(input);

    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // An expected message is searched for as a part of stderr, so other text around it does no
    // harm. Rows without one demand silence, except for PDF.
    if (!message.isEmpty())
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    else if (!options.contains(QLatin1String("--pdf"))) // the browser engine talks on stderr
        QCOMPARE(run.err, QString());
    if (options.isEmpty() && exitCode == 0)
        QVERIFY2(QString::fromUtf8(run.out).contains(QStringLiteral("Объект: Дом")), run.out.constData());
    // Rows that write to standard output, or fail before writing, never create the folder;
    // entryList() then gives an empty list, which is what they expect.
    QStringList written = QDir(path(QStringLiteral("out"))).entryList(QDir::Files);
    written.sort();
    QCOMPARE(written, outputs);
    for (const QString &output : outputs) {
        const QString file = path(QStringLiteral("out/") + output);
        const QString text = output.endsWith(QLatin1String(".pdf")) ? runPoppler(QStringLiteral("pdftotext"), file)
                                                                    : QString::fromUtf8(FixtureFiles::read(file));
        // The first letter tells the source: a is "Дом" and b is "Сад" from the ZIPs, anything
        // else is plain.xml with "Квартира". A page written under another extract's name is caught
        // this way.
        const QString expected = output.startsWith(QLatin1Char('a'))   ? QStringLiteral("Объект: Дом")
                                 : output.startsWith(QLatin1Char('b')) ? QStringLiteral("Объект: Сад")
                                                                       : QStringLiteral("Объект: Квартира");
        QVERIFY2(text.contains(expected), qPrintable(output + QLatin1String(": ") + text));
    }
    // Checked in each row, the failed and refused ones included: neither a folder nor a lock file
    // may outlive the run.
    QCOMPARE(unpackedLeft(), QStringList());
}

void RenderToolTest::signedExtractStamped_data()
{
    // "made" needs only the openssl command, while "real" needs a file that may be absent and then
    // skips its row.
    QTest::addColumn<QString>("source"); // "real": the real signed ZIP; "made": one signed here
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("changed"); // one byte of the extract changed after signing
    QTest::addColumn<QStringList>("says");
    // No CA file is named: the signer is not confirmed, and the page ends with
    // our notice instead of the registry's stamp.
    const QStringList notice{QStringLiteral("Электронная подпись: подписавший не подтверждён"),
                             QStringLiteral("Сертификат в подписи (не подтверждён): № "
                                            "997677571357444803515711381783445926050 на имя «Росреестр», "
                                            "срок с 23.03.2021 по 23.06.2022")};
    // A page of PDF: the real extract makes 174.
    QTest::newRow("PDF") << "made" << true << false
                         << QStringList{"Электронная подпись: подписавший не подтверждён", "Тестовый подписант"};
    // Besides the notice, the page must hold the line with the check's result and an "@media
    // screen" rule, which applies on the screen and not in print.
    QTest::newRow("HTML, for print only") << "real" << false << false
                                          << notice
                                                 + QStringList{"Проверка: Документ соответствует подписи, но "
                                                               "подписавший не подтверждён",
                                                               "@media screen"};
    QTest::newRow("HTML, changed after signing")
        << "real" << false << true
        << QStringList{"Электронная подпись: документ не соответствует подписи", "Подпись не соответствует документу"};
}

// A signed extract's printed pages carry what our check found; never the
// registry's stamp for a signer not confirmed.
void RenderToolTest::signedExtractStamped()
{
    QFETCH(QString, source);
    QFETCH(bool, pdf);
    QFETCH(bool, changed);
    QFETCH(QStringList, says);
    QString input =
        QStringLiteral(NORVALIS_REALDATA_DIR "/EgorTuryshev__Xml2Shape/samples/zip_stock_xml_samples/11190801017.zip");
    if (source == QLatin1String("made")) {
        // A small extract signed with a fresh certificate by the openssl command.
        input = writeGoodExtract(QStringLiteral("signed/doc.xml"));
        // The signed extract lies in a folder of its own, and its relative stylesheet reference
        // needs a copy there.
        FixtureFiles::write(path(QStringLiteral("signed/view.xsl")),
                            FixtureFiles::read(path(QStringLiteral("view.xsl"))));
        QProcess openssl;
        // Both openssl commands name their files without a path, so they must run inside this
        // folder.
        openssl.setWorkingDirectory(path(QStringLiteral("signed")));
        // Makes a self-signed certificate with a new key, valid for 30 days from now, so it does
        // not run out between test runs. -nodes leaves the key without a passphrase; openssl would
        // otherwise stop and ask for one.
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out", "cert.pem",
                       "-days", "30", "-utf8", "-subj", "/CN=Тестовый подписант/O=Проверка"});
        QVERIFY2(openssl.waitForFinished(60000) && openssl.exitCode() == 0, openssl.readAllStandardError().constData());
        // By default cms -sign leaves the content out, so doc.xml.sig holds only the signature.
        // -binary keeps openssl from converting line endings before signing; the signature would
        // otherwise belong to bytes other than those in doc.xml.
        openssl.start(QStringLiteral("openssl"), {"cms", "-sign", "-binary", "-in", "doc.xml", "-signer", "cert.pem",
                                                  "-inkey", "key.pem", "-outform", "DER", "-out", "doc.xml.sig"});
        QVERIFY2(openssl.waitForFinished(60000) && openssl.exitCode() == 0, openssl.readAllStandardError().constData());
    } else if (!QFileInfo::exists(input)) {
        QSKIP("the real signed ZIP is not here");
    }
    // Built from the real archive at run time, so only the extract differs; entries that are not
    // XML, the signature among them, are copied byte for byte.
    if (changed) {
        // The same ZIP with one byte of the extract changed.
        ZipArchive zip;
        QVERIFY(zip.open(input));
        QVector<ZipFixture::Entry> entries;
        for (const ZipEntry &entry : zip.entries()) {
            QByteArray data;
            // Limits each entry to 1 << 24 bytes, which is 16 MiB; anything but a complete read
            // fails the test instead of packing part of an entry.
            QCOMPARE(zip.readAll(entry, 1 << 24, &data), ZipArchive::ReadOutcome::Done);
            // The middle byte becomes "a", or "b" if it was "a" already, so it differs in either
            // case. The length stays the same, and only the signature check can tell that the
            // content was changed.
            if (entry.isXml())
                data[data.size() / 2] = data.at(data.size() / 2) == 'a' ? 'b' : 'a';
            // The raw name is kept so that the copy's entries are called exactly as in the source
            // and the extract and its signature still belong together.
            entries << ZipFixture::file(entry.rawName, data);
        }
        input = path(QStringLiteral("changed.zip"));
        QVERIFY(ZipFixture::write(input, entries));
    }
    const QString out = path(QStringLiteral("out"));
    // Only the input is named, never the signature: the tool has to find doc.xml.sig beside the
    // extract, or the signature inside the ZIP, by itself.
    const ToolRun run = runTool({pdf ? QStringLiteral("--pdf") : QStringLiteral("--output-dir"), out, input}, 300000);
    // Expected for the changed extract too: a signature that does not match is reported on the
    // page and does not make the run fail.
    QCOMPARE(run.exitCode, 0);
    const QStringList written = QDir(out).entryList(QDir::Files);
    // The signature must not produce an output of its own, and written.first() below relies on
    // there being a file.
    QCOMPARE(written.size(), 1);
    QString text;
    if (pdf) {
        text = runPoppler(QStringLiteral("pdftotext"), out + QLatin1Char('/') + written.first());
    } else {
        // Non-ASCII characters of the stamp stand as character references.
        const QString html = QString::fromUtf8(FixtureFiles::read(out + QLatin1Char('/') + written.first()));
        // Turns decimal references back into characters: for "&#1069;" the number 1069 is cut out
        // between "&#" and ";", which gives "Э", and i moves to the semicolon so that the loop
        // goes on behind it. Everything else is copied as it is.
        for (qsizetype i = 0; i < html.size(); ++i) {
            const qsizetype end = html.indexOf(QLatin1Char(';'), i);
            if (html.mid(i, 2) == QLatin1String("&#") && end > i) {
                text += QChar(html.mid(i + 2, end - i - 2).toUInt());
                i = end;
            } else {
                text += html.at(i);
            }
        }
    }
    for (const QString &part : says)
        QVERIFY2(text.contains(part), qPrintable(part + QLatin1String(" in ") + text.left(2000)));
    // No row has a confirmed signer, so the heading of the registry's stamp must be absent
    // whatever else the page says.
    QVERIFY2(!text.contains(QStringLiteral("ДОКУМЕНТ ПОДПИСАН")), qPrintable(text.left(2000)));
}

void RenderToolTest::wrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    // None of the files named in these rows is ever created, so status 2 has to come from the
    // command line itself and not from reading an extract.
    QTest::newRow("two extracts to one file") << QStringList{QStringLiteral("a.xml"), QStringLiteral("b.xml")};
    QTest::newRow("-o and --output-dir") << QStringList{QStringLiteral("a.xml"), QStringLiteral("-o"),
                                                        QStringLiteral("a.html"), QStringLiteral("--output-dir"),
                                                        QStringLiteral("out")};
    // Differs from the row above in the second option only: -o names one file, and it goes with
    // neither way of writing into a folder.
    QTest::newRow("--pdf and -o") << QStringList{QStringLiteral("a.xml"), QStringLiteral("-o"),
                                                 QStringLiteral("a.html"), QStringLiteral("--pdf"),
                                                 QStringLiteral("out")};
    QTest::newRow("unknown paper") << QStringList{QStringLiteral("a.xml"), QStringLiteral("--pdf"),
                                                  QStringLiteral("out"), QStringLiteral("--paper"),
                                                  QStringLiteral("B99")};
    QTest::newRow("bad margins") << QStringList{QStringLiteral("a.xml"), QStringLiteral("--pdf"), QStringLiteral("out"),
                                                QStringLiteral("--margins"), QStringLiteral("1,2")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--fast"), QStringLiteral("a.xml")};
}

void RenderToolTest::wrongArguments()
{
    QFETCH(QStringList, arguments);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    // PDF output starts the browser engine, which may talk on stderr first.
    QVERIFY2(run.err.contains(QStringLiteral("norvalis-render: ")), qPrintable(run.err));
    // Standard output stays empty, so a script that redirects it does not mistake a message for a
    // page.
    QVERIFY(run.out.isEmpty());
}

void RenderToolTest::argumentsAfterDoubleDashAreFiles_data()
{
    QTest::addColumn<QStringList>("files"); // named after "--"
    QTest::addColumn<QStringList>("outputs");
    QTest::newRow("an extract named like the PDF option") << QStringList{"--pdf=x.xml"} << QStringList{"--pdf=x.html"};
    // Here "--pdf" is an extract without a suffix, so its page is "--pdf.html". Outputs are listed
    // in sorted order, where "-" comes before "x".
    QTest::newRow("the PDF option and an extract")
        << QStringList{"--pdf", "x.xml"} << QStringList{"--pdf.html", "x.html"};
    QTest::newRow("a ZIP named like the PDF option, for the ZIP program")
        << QStringList{"--pdf=d.zip"} << QStringList{"a.html"};
}

// What follows "--" is a file whatever its name: HTML is written, and the PDF
// program, which is not beside the copies run here, is never started.
void RenderToolTest::argumentsAfterDoubleDashAreFiles()
{
#ifdef NORVALIS_RENDER_TOOL
    QFETCH(QStringList, files);
    QFETCH(QStringList, outputs);
    const QString programs = path(QStringLiteral("programs"));
    QVERIFY(QDir().mkpath(programs));
    const QString render = programs + QStringLiteral("/norvalis-render");
    const QString built = QFileInfo(QStringLiteral(NORVALIS_RENDER_TOOL)).path();
    // Copied, not started in place, because the tool looks for its companion programs beside
    // itself; the copy's folder decides which ones it can find.
    QVERIFY(QFile::copy(QStringLiteral(NORVALIS_RENDER_TOOL), render));
    // The program for ZIPs is needed by the row with d.zip. With the PDF program left out, any
    // attempt to start it would end in a failed run.
    QVERIFY(QFile::copy(built + QStringLiteral("/norvalis-render-delivery"),
                        programs + QStringLiteral("/norvalis-render-delivery")));
    const QByteArray style = FixtureFiles::read(path(QStringLiteral("view.xsl")));
    // The files get exactly the names from the row, leading dashes included, and their content
    // follows the suffix: a ZIP with one extract, or a plain extract.
    for (const QString &file : files) {
        if (file.endsWith(QLatin1String(".zip")))
            QVERIFY(ZipFixture::write(
                path(file), {ZipFixture::file("a.xml", extractNamed("Дом")), ZipFixture::file("view.xsl", style)}));
        else
            writeGoodExtract(file);
    }
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment());
    // The names must reach the tool as they are. A full path would begin with "/" and could never
    // be taken for an option, so the run starts inside the work folder and uses relative names.
    tool.setWorkingDirectory(path(QString()));
    // "--output-dir" stands before "--" and still counts as an option; everything behind the two
    // dashes is a file.
    tool.start(render,
               QStringList{QStringLiteral("--output-dir"), QStringLiteral("out"), QStringLiteral("--")} + files);
    QVERIFY2(tool.waitForFinished(60000), "norvalis-render did not end");
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, qPrintable(err));
    QStringList written = QDir(path(QStringLiteral("out"))).entryList(QDir::Files);
    written.sort();
    QCOMPARE(written, outputs);
#endif
}

void RenderToolTest::signalRemovesWhatWasUnpacked_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<int>("signalNumber");
    // The HTML run is tried with each of the three signals that startAndAwaitUnpacking() sets back
    // to their defaults; the PDF run is tried with one of them.
    QTest::newRow("HTML, SIGINT") << false << int(SIGINT);
    QTest::newRow("HTML, SIGTERM") << false << int(SIGTERM);
    QTest::newRow("HTML, SIGHUP") << false << int(SIGHUP);
    QTest::newRow("PDF, SIGTERM") << true << int(SIGTERM);
}

// A run that a signal ends while a ZIP is unpacked removes the unpacked
// folder and ends as the signal would: 128 + its number. The run is held with
// its folder there: the HTML one opens its output, a pipe no one reads; the
// PDF one waits for a stylesheet that a server never sends.
void RenderToolTest::signalRemovesWhatWasUnpacked()
{
#ifdef NORVALIS_RENDER_TOOL
    QFETCH(bool, pdf);
    QFETCH(int, signalNumber);
    LocalHttpServer server;
    QVERIFY(server.start());
    // The server accepts the request but leaves it open, which keeps the PDF run waiting with its
    // ZIP unpacked for as long as the test needs.
    server.serve("/view.xsl", {}, 200, LocalHttpServer::neverAnswer);
    const QByteArray stylesheet = pdf ? server.url("/view.xsl") : QByteArray("view.xsl");
    const QString zip = path(QStringLiteral("held.zip"));
    QVERIFY(
        ZipFixture::write(zip, {ZipFixture::file("a.xml", extractNamed("Дом", stylesheet)),
                                ZipFixture::file("view.xsl", FixtureFiles::read(path(QStringLiteral("view.xsl"))))}));
    const QString pipe = path(QStringLiteral("page.html"));
    // Opening a pipe for writing blocks until someone opens it for reading. No one does, so the
    // HTML run stops at its output, at a point where the ZIP is already unpacked.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QStringList arguments = pdf ? QStringList{QStringLiteral("--pdf"), path(QStringLiteral("out")), zip}
                                      : QStringList{zip, QStringLiteral("-o"), pipe};

    QProcess tool;
    // A failed check returns from the test at once, and the held program would not end by itself.
    // The guard is declared after the process and so acts before it is destroyed; after a normal
    // end it has nothing left to kill.
    auto stop = qScopeGuard([&tool] {
        tool.kill();
        tool.waitForFinished(10000);
    });
    QVERIFY2(startAndAwaitUnpacking(tool, arguments), "the ZIP was not unpacked while the run lasted");
    // The PDF run is signalled once the browser engine, which has handlers of its own, renders.
    if (pdf)
        QTRY_VERIFY2_WITH_TIMEOUT(server.requestCount("/view.xsl") > 0 || tool.state() == QProcess::NotRunning,
                                  "the PDF run did not ask for the stylesheet", 120000);
    // Makes sure that the signal meets a living run; had it ended early, the checks below would
    // blame the signal handling.
    QCOMPARE(tool.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(tool.processId()), signalNumber), 0);
    QVERIFY2(tool.waitForFinished(60000), "the run did not end after the signal");
    // Looked at only after the process has ended, since removing the folder is part of its way
    // out.
    QCOMPARE(unpackedLeft(), QStringList());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    // The tool must catch the signal, clean up and exit by itself. Dying from the signal would
    // give CrashExit, though a shell would show the same number.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    // For SIGTERM, which is 15 on Linux, this is 143, the status a shell reports for a command
    // ended by that signal.
    QCOMPARE(tool.exitCode(), 128 + signalNumber);
    QVERIFY2(err.contains(QStringLiteral("norvalis-render: прервано сигналом SIG")), qPrintable(err));
#endif
}

// Folders that runs which have ended left behind (a kill that no handler
// sees, an earlier version) go when the next run unpacks; a running
// program's stay.
void RenderToolTest::foldersOfEndedRunsGoAtTheNextOne()
{
    const QDir root(unpackRoot());
    QVERIFY(ZipFixture::write(path(QStringLiteral("one.zip")), {ZipFixture::file("a.xml", extractNamed("Дом"))}));
    // A run killed while it writes its page into a pipe no one reads.
    const QString pipe = path(QStringLiteral("page.html"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcess killed;
    QVERIFY2(startAndAwaitUnpacking(killed, {path(QStringLiteral("one.zip")), QStringLiteral("-o"), pipe}),
             "the ZIP was not unpacked while the run lasted");
    // On Unix this sends SIGKILL, which cannot be caught, so the run has no chance to remove its
    // folder.
    killed.kill();
    QVERIFY2(killed.waitForFinished(10000), "the killed run did not end");
    // Proves that there is something to clean: without these leftovers the final check could pass
    // although nothing was ever removed.
    QCOMPARE(root.entryList({QStringLiteral("norvalis-zip-*")}, QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             2); // its folder and its lock file
    // An earlier version's folder, and what is not ours.
    QVERIFY(root.mkpath(QStringLiteral("norvalis-zip-Ab12Cd/inner")));
    FixtureFiles::write(root.filePath(QStringLiteral("norvalis-zip-Ab12Cd/inner/a.xml")), "<a/>");
    // Lies in the shared folder but does not have the programs' name pattern, so the cleaning must
    // leave it alone.
    FixtureFiles::write(root.filePath(QStringLiteral("kept.xml")), "<c/>");
    // A running program: this test holds the lock of its folders.
    QLockFile running(root.filePath(QStringLiteral("norvalis-zip-Live5678.lock")));
    // Zero means do not wait. The lock is held until the function returns, so it is still taken
    // while the tool below decides what to remove.
    QVERIFY(running.tryLock(0));
    // The folder begins with the lock's name without its suffix, norvalis-zip-Live5678, and that
    // ties it to the lock held above.
    QVERIFY(root.mkpath(QStringLiteral("norvalis-zip-Live5678-AsDfGh")));
    FixtureFiles::write(root.filePath(QStringLiteral("norvalis-zip-Live5678-AsDfGh/b.xml")), "<b/>");

    // An ordinary run that unpacks a ZIP of its own; cleaning up after others must not change its
    // result.
    const ToolRun run =
        runTool({path(QStringLiteral("one.zip")), QStringLiteral("-o"), path(QStringLiteral("a.html"))});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QStringList left = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    // Gone are the killed run's folder and lock, the folder without a lock, and whatever this run
    // unpacked for itself. The extra parentheses keep the commas of the list from being read as
    // further macro arguments.
    QCOMPARE(left, (QStringList{QStringLiteral("kept.xml"), QStringLiteral("norvalis-zip-Live5678-AsDfGh"),
                                QStringLiteral("norvalis-zip-Live5678.lock")}));
    // The folder's presence alone would not show that its content was spared, so the file inside
    // is checked as well.
    QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("norvalis-zip-Live5678-AsDfGh/b.xml"))));
}

// Each run starts by loading its libraries: plain extracts are rendered
// without the ZIP, signature and browser libraries, which ZIPs, signed
// extracts and PDF bring in through the companion programs.
void RenderToolTest::plainRenderingLoadsNoMoreThanItNeeds()
{
#ifdef NORVALIS_RENDER_TOOL
    QProcess ldd;
    // ldd lists the libraries that the loader would bring in, those needed by other libraries
    // included, so an indirect dependency is found too.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(NORVALIS_RENDER_TOOL)});
    // Only a system without the command skips the test; once ldd has started, it has to finish.
    if (!ldd.waitForStarted())
        QSKIP("ldd is not here");
    QVERIFY2(ldd.waitForFinished(30000), "ldd did not end");
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // The renderer needs this library, so finding it shows that ldd gave a real list. An empty
    // answer would otherwise satisfy all the checks for absence below.
    QVERIFY2(libraries.contains(QStringLiteral("libxslt")), qPrintable(libraries));
    // Matched as parts of names, so version suffixes do not matter, and "libQt6WebEngine" covers
    // each library whose name begins that way.
    for (const QString &unwanted :
         {QStringLiteral("libzip"), QStringLiteral("libcrypto"), QStringLiteral("libQt6Widgets"),
          QStringLiteral("libQt6WebEngine"), QStringLiteral("libcurl")})
        QVERIFY2(!libraries.contains(unwanted), qPrintable(unwanted + QStringLiteral(" is loaded:\n") + libraries));
#endif
}

// An extract of several megabytes, whose trees the tool leaves to its exit
// instead of freeing them, is written whole and the tool ends cleanly.
void RenderToolTest::largeExtractLeavesItsMemoryToTheExit()
{
#ifdef NORVALIS_RENDER_TOOL
    // The word has eight Cyrillic letters of two bytes each and a space, 17 bytes in all; repeated
    // 400000 times, that is 6.8 million bytes.
    const QByteArray padding = "<Note>" + QByteArray("сведения ").repeated(400000) + "</Note>";
    const QString extract = FixtureFiles::write(path(QStringLiteral("large.xml")),
                                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                "<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n"
                                                "<Extract><Name>Квартира</Name>"
                                                    + padding + "</Extract>\n");
    // 4 MiB is 4194304 bytes, well below the size built above. The check fails if someone shortens
    // the padding so far that the extract no longer counts as large.
    QVERIFY(QFileInfo(extract).size() > 4 * 1024 * 1024);
    ToolRun::Options options;
    options.environment = toolEnvironment();
    options.timeoutMs = 60000;
    const ToolRun run = ToolRun::run(QStringLiteral(NORVALIS_RENDER_TOOL), {extract}, options);
    // A crash on the way out would show here even with the page already written, since the status
    // is taken after the process has ended.
    QCOMPARE(run.exitCode, 0);
    // The stylesheet prints only the name, so the page stays short although the extract is large;
    // the message is cut to 300 bytes all the same.
    QVERIFY2(QString::fromUtf8(run.out).contains(QStringLiteral("Объект: Квартира")), run.out.left(300).constData());
    QCOMPARE(run.err, QString());
#endif
}

// The test program itself needs no display, as pages and PDFs are made by the processes it starts.
QTEST_GUILESS_MAIN(RenderToolTest)
#include "tst_render_tool.moc"
