// Extracts without a stylesheet instruction are shown as their XML tree.
#include "FixtureFiles.h"
#include "engine/render/ExtractRenderer.h"
#include "engine/render/ExtractTemplates.h"
#include "engine/render/XmlTreePage.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QThread>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class XmlTreePageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void nodeIsShown_data();
    void nodeIsShown();
    void pageIsCompleteAndFoldable();
    void nothingFromTheFileIsMarkup();
    void instructionForOtherStylesheetsKeepsTree_data();
    void instructionForOtherStylesheetsKeepsTree();
    void largeFileInReasonableTime();
    void largeTreeWaitsInPieces();
    void hugeFileShowsItsBeginning_data();
    void hugeFileShowsItsBeginning();
    void treeOfHugeFileStaysInBoundedMemory();
    void realExtractsWithoutStylesheet_data();
    void realExtractsWithoutStylesheet();

private:
    // Returns the path of the written file, or an empty string when it can't be opened.
    QString writeRecords(const QString &name, const QByteArray &root, qint64 bytes) const;
    RenderedPage renderXml(const QByteArray &xml, const QString &name = QStringLiteral("выписка.xml")) const;

    // Held by pointer so that init() can swap in a new directory; destroying the old one deletes
    // its files.
    std::unique_ptr<QTemporaryDir> m_work;
    RenderSettings m_settings;
};

void XmlTreePageTest::init()
{
    // Must come before filePath() below, which needs the new directory.
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_settings.cacheDir = m_work->filePath(QStringLiteral("cache"));
}

// A new renderer is built for each call from the shared settings. The default name matters:
// pageIsCompleteAndFoldable() expects it as the page title.
RenderedPage XmlTreePageTest::renderXml(const QByteArray &xml, const QString &name) const
{
    return ExtractRenderer(m_settings).render(FixtureFiles::write(m_work->filePath(name), xml));
}

// The page text without tags: what the reader sees.
static QString visibleText(const QByteArray &html)
{
    QString text = QString::fromUtf8(html);
    text.remove(
        QRegularExpression(QStringLiteral("<style>.*</style>"), QRegularExpression::DotMatchesEverythingOption));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text;
}

void XmlTreePageTest::nodeIsShown_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("shown"); // as the reader sees it, HTML-escaped

    QTest::newRow("element with text") << QByteArray("<Name>Квартира</Name>") << "&lt;Name&gt;Квартира&lt;/Name&gt;";
    QTest::newRow("empty element") << QByteArray("<Area/>") << "&lt;Area/&gt;";
    QTest::newRow("attributes") << QByteArray("<Area unit=\"055\" kind='общая'/>")
                                << "&lt;Area unit=&quot;055&quot; kind=&quot;общая&quot;/&gt;";
    QTest::newRow("namespaces") << QByteArray("<k:KVZU xmlns:k=\"urn:kvzu\" xmlns=\"urn:default\"><k:Parcel/></k:KVZU>")
                                << "&lt;k:KVZU xmlns:k=&quot;urn:kvzu&quot; xmlns=&quot;urn:default&quot;&gt;";
    QTest::newRow("prefixed attribute") << QByteArray("<a xmlns:x=\"urn:x\" x:id=\"7\"/>") << "x:id=&quot;7&quot;";
    QTest::newRow("comment") << QByteArray("<a><!-- проверено --><b/></a>") << "&lt;!-- проверено --&gt;";
    QTest::newRow("CDATA") << QByteArray("<a><![CDATA[<b>жирный</b> & прочее]]></a>")
                           << "&lt;![CDATA[&lt;b&gt;жирный&lt;/b&gt; &amp; прочее]]&gt;";
    QTest::newRow("processing instruction")
        << QByteArray("<a><?render mode=\"full\"?><b/></a>") << "&lt;?render mode=&quot;full&quot;?&gt;";
    QTest::newRow("character references")
        << QByteArray("<a>&lt;&#1044;&amp;&#x434;&gt;</a>") << "&lt;a&gt;&lt;Д&amp;д&gt;&lt;/a&gt;";
    // Declared entities are substituted when the file is read.
    QTest::newRow("internal entity") << QByteArray("<!DOCTYPE a [<!ENTITY org \"Росреестр\">]><a><b>&org;</b><c/></a>")
                                     << "&lt;b&gt;Росреестр&lt;/b&gt;";
    // External entities are never loaded: the reference stays as it is written.
    QTest::newRow("external entity") << QByteArray("<!DOCTYPE a [<!ENTITY x SYSTEM \"x.txt\">]><a><b>&x;</b><c/></a>")
                                     << "&lt;b&gt;&amp;x;&lt;/b&gt;";
    QTest::newRow("external entity within text")
        << QByteArray("<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/hostname\"><!ENTITY org \"Росреестр\">]>"
                      "<a><b>до &x; после &org;</b><c/></a>")
        << "до &amp;x; после Росреестр";
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE a SYSTEM \"a.dtd\"><a/>")
                             << "&lt;!DOCTYPE a SYSTEM &quot;a.dtd&quot;&gt;";
    QTest::newRow("declaration") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xCC\xEE\xF1\xEA\xE2\xE0</a>")
                                 << "&lt;?xml version=&quot;1.0&quot; encoding=&quot;windows-1251&quot;?&gt;";
    QTest::newRow("windows-1251 text") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xCC\xEE\xF1\xEA\xE2\xE0</a>")
                                       << "&lt;a&gt;Москва&lt;/a&gt;";
}

void XmlTreePageTest::nodeIsShown()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, shown);
    const RenderedPage page = renderXml(xml);
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    // Runs of whitespace collapse to one space, so line breaks and indentation in the page can't
    // break the comparison.
    const QString text = visibleText(page.html).simplified();
    QVERIFY2(text.contains(shown), qPrintable(text));
}

void XmlTreePageTest::pageIsCompleteAndFoldable()
{
    const RenderedPage page = renderXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<Extract><Object><Name>Дом</Name><Area>54.3</Area></Object></Extract>");
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    QCOMPARE(page.mimeType, QByteArray("text/html; charset=utf-8"));
    // These checks need the raw page, since the text without tags would have lost them.
    const QString html = QString::fromUtf8(page.html);
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(QStringLiteral("<html lang=\"ru\">")));
    QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(html.contains(QStringLiteral("<title>выписка.xml</title>")));
    // Folding has to work through details elements alone, without any script.
    QVERIFY(!html.contains(QStringLiteral("<script")));
    // Extract and Object hold elements, so each folds; Name and Area stay on one line.
    QCOMPARE(html.count(QStringLiteral("<details open>")), 2);
    QCOMPARE(html.count(QStringLiteral("</details>")), 2);
    // The first fold opens before Object appears, so Object lies inside the fold of Extract.
    QVERIFY(html.indexOf(QStringLiteral("&lt;Object")) > html.indexOf(QStringLiteral("<details open>")));
}

void XmlTreePageTest::nothingFromTheFileIsMarkup()
{
    const RenderedPage page = renderXml("<Extract note=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">"
                                        "<Text>&lt;img src=x onerror=alert(2)&gt;</Text>"
                                        "<!-- <iframe src=\"http://example.org\"> -->"
                                        "<![CDATA[<style>body{display:none}</style>]]>"
                                        "<?x <a href='javascript:alert(3)'>?></Extract>");
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    for (const char *markup : {"<script", "<img", "<iframe", "<a href", "<style>body{display"})
        QVERIFY2(!page.html.contains(markup), markup);
}

void XmlTreePageTest::instructionForOtherStylesheetsKeepsTree_data()
{
    // Each row is an instruction that must not turn the tree off: another type, an alternate
    // stylesheet, a value whose quote is never closed, and a different target name.
    QTest::addColumn<QByteArray>("instruction");
    QTest::newRow("CSS") << QByteArray("<?xml-stylesheet type=\"text/css\" href=\"view.css\"?>");
    QTest::newRow("alternate") << QByteArray("<?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\" alternate=\"yes\"?>");
    QTest::newRow("broken pseudo-attributes") << QByteArray("<?xml-stylesheet type=\"text/xsl href=a.xsl?>");
    QTest::newRow("other instruction") << QByteArray("<?xml-style type=\"text/xsl\" href=\"a.xsl\"?>");
}

void XmlTreePageTest::instructionForOtherStylesheetsKeepsTree()
{
    QFETCH(QByteArray, instruction);
    const RenderedPage page =
        renderXml("<?xml version=\"1.0\"?>\n" + instruction + "\n<Extract><Name>Дом</Name></Extract>");
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    QVERIFY(QString::fromUtf8(page.html).contains(QStringLiteral("Дом")));
}

void XmlTreePageTest::largeFileInReasonableTime()
{
    // A root of its own: the registry's cadastral plans have a template and are no tree.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<parcels_export>\n";
    const QString parcel =
        QStringLiteral("<land_record><object><common_data><cad_number>23:43:0%1</cad_number></common_data></object>"
                       "<params><area><value>%2</value></area><permitted_use>Для индивидуального жилищного "
                       "строительства &amp; ведения хозяйства</permitted_use></params>"
                       "<address_location><readable_address>Краснодарский край, г. Краснодар, ул. Северная, д. %1"
                       "</readable_address></address_location></land_record>\n");
    // Just under the size from which only the file's beginning is shown.
    for (int i = 0; xml.size() < 7 * 1024 * 1024; ++i)
        xml += parcel.arg(i).arg(400 + i % 700).toUtf8();
    xml += "<tail>Последняя запись файла</tail>\n</parcels_export>\n";

    QElapsedTimer clock;
    clock.start();
    const RenderedPage page = renderXml(xml, QStringLiteral("large.xml"));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    QVERIFY(page.html.endsWith("</html>\n"));
    QVERIFY(QString::fromUtf8(page.html).contains(QStringLiteral("Последняя запись файла")));
    QVERIFY2(elapsed < 30000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    // Only the top levels start unfolded: the root and each record, not every field.
    QVERIFY(page.html.contains("<details><summary"));
    QVERIFY(page.html.count("<details open>") < page.html.count("<details>") / 2);
    qInfo("7 MB tree page: %lld ms, %lld MB of HTML", elapsed, qint64(page.html.size() / (1024 * 1024)));
}

// The page holds a bounded number of lines; the rest waits in pieces, each
// bounded too, that together hold every item once, each piece's place standing
// once in the page or in another piece.
void XmlTreePageTest::largeTreeWaitsInPieces()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<unknown_export><!-- a -> b -->\n";
    const int items = 30000;
    for (int item = 0; item < items; ++item)
        xml += "<item><name>Запись " + QByteArray::number(item) + " --></name><sub><leaf>лист "
               + QByteArray::number(item) + "</leaf></sub></item>\n";
    xml += "</unknown_export>\n";
    QVERIFY(xml.size() > 2 * 1024 * 1024);
    const QString html = QString::fromUtf8(renderXml(xml, QStringLiteral("tree.xml")).html);
    const qsizetype store = html.indexOf(QStringLiteral("<div id=\"nv-pieces\" hidden>"));
    QVERIFY(store > 0);
    static const QRegularExpression lineStart(QStringLiteral("<div class=\"n|<summary|<button"));
    QVERIFY2(html.left(store).count(lineStart) <= XmlTreePage::linesPerPiece + 16,
             qPrintable(QString::number(html.left(store).count(lineStart))));

    static const QRegularExpression piece(QStringLiteral("<!--([bfc]) (-?\\d+) (-?\\d+) (\\d+):(.*?)-->"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList markups{html.left(store)};
    QList<QChar> kinds;
    QList<int> follows;
    for (QRegularExpressionMatchIterator it = piece.globalMatch(html, store); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int parent = match.captured(2).toInt();
        QVERIFY2(parent < int(kinds.size()), "a piece's place stands in a later piece");
        QVERIFY2(match.captured(5).count(lineStart) <= XmlTreePage::linesPerPiece + 16, "a piece holds too many lines");
        kinds.append(match.captured(1).at(0));
        follows.append(match.captured(3).toInt());
        markups.append(match.captured(5));
    }
    QVERIFY(kinds.size() > 10);
    QCOMPARE(html.count(QStringLiteral("<!--")), kinds.size());
    const QString all = markups.join(QString());
    for (int n = 0; n < kinds.size(); ++n) {
        // A folded element's content and a run's first piece have a place; the run goes on from its piece before.
        if (kinds[n] == QLatin1Char('c'))
            QVERIFY(follows[n] >= 0 && follows[n] < n && kinds[follows[n]] != QLatin1Char('b'));
        else
            QCOMPARE(all.count(QStringLiteral("data-piece=\"%1\"").arg(n)), 1);
    }
    for (int item : {0, 1, items / 2, items - 1}) {
        QCOMPARE(all.count(QStringLiteral("Запись %1 --&gt;<").arg(item)), 1);
        QCOMPARE(all.count(QStringLiteral("лист %1<").arg(item)), 1);
    }
    QCOMPARE(all.count(QStringLiteral("&lt;/item&gt;")), items);
}

// A file of records under root of at least `bytes`, whose last record reads
// "Последняя запись файла".
QString XmlTreePageTest::writeRecords(const QString &name, const QByteArray &root, qint64 bytes) const
{
    const QString path = m_work->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n");
    QByteArray block;
    for (int i = 0; i < 1000; ++i)
        block += "  <item id=\"" + QByteArray::number(i)
                 + "\"><name>Объект недвижимости &amp; его "
                   "&lt;описание&gt;</name><value>"
                 + QByteArray::number(i * 37) + ".5</value></item>\n";
    for (qint64 written = 0; written < bytes; written += block.size())
        file.write(block);
    file.write("  <tail>Последняя запись файла</tail>\n</" + root + ">\n");
    return path;
}

void XmlTreePageTest::hugeFileShowsItsBeginning_data()
{
    QTest::addColumn<bool>("asTree");
    QTest::newRow("no template") << false;
    QTest::newRow("its tree asked for") << true;
}

// Past 8 MB the tree shows the file's first 8 MB and says so, above and
// below: the whole tree of a file of hundreds of megabytes takes gigabytes.
// A file that a template shows is transformed whole, and its tree, when
// asked for, is cut the same way.
void XmlTreePageTest::hugeFileShowsItsBeginning()
{
    QFETCH(bool, asTree);
    const QString templates = m_work->filePath(QStringLiteral("templates"));
    QVERIFY(QDir().mkpath(templates));
    FixtureFiles::write(templates + QStringLiteral("/templated_export.xsl"),
                        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                        "<xsl:template match=\"/\"><html><body><p>Записей: <xsl:value-of "
                        "select=\"count(*/item)\"/>, <xsl:value-of select=\"*/tail\"/></p></body></html>"
                        "</xsl:template></xsl:stylesheet>");
    RenderSettings settings = m_settings;
    settings.templateDir = templates;
    const ExtractRenderer renderer(settings);
    const QByteArray root = asTree ? "templated_export" : "parcels_export";
    const QString path = writeRecords(QStringLiteral("huge.xml"), root, 40LL << 20);
    const QString note = QStringLiteral("Файл большой (40 МБ): показано только его начало, первые 8 МБ.");

    if (asTree) {
        const RenderedPage whole = renderer.render(path);
        QCOMPARE(whole.kind, RenderedPage::Kind::Transformed);
        QVERIFY2(whole.html.contains(QStringLiteral("Последняя запись файла").toUtf8()), whole.html.right(300));
    }
    const RenderedPage page =
        renderer.render(path, {}, asTree ? ExtractRenderer::View::XmlTree : ExtractRenderer::View::Document);
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    const QString text =
        visibleText(page.html.left(64 * 1024)) + FixtureFiles::referencesRead(page.html.right(64 * 1024));
    QVERIFY2(text.contains(note), qPrintable(text.left(2000)));
    QVERIFY2(text.contains(QStringLiteral("Дальше файл не показан")), qPrintable(text.right(2000)));
    QVERIFY(!text.contains(QStringLiteral("Последняя запись файла")));
    QVERIFY(page.html.contains("&lt;" + root));
    QVERIFY(page.html.endsWith("</html>\n"));
}

// The tree page of a file of 100 MB, made in a process of its own, stays well
// under a gigabyte at its peak (its whole tree took 1.7 GB).
void XmlTreePageTest::treeOfHugeFileStaysInBoundedMemory()
{
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed memory in quarantine: the peak cannot be measured in that build.
    QSKIP("memory cannot be measured under AddressSanitizer");
#endif
    const QString path = writeRecords(QStringLiteral("huge.xml"), "parcels_export", 100LL << 20);
    QVERIFY(!path.isEmpty());
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const RenderedPage page = ExtractRenderer(m_settings).render(path);
        ::_exit(page.kind == RenderedPage::Kind::XmlTree && page.html.endsWith("</html>\n") ? 0 : 1);
    }
    int status = 0;
    struct rusage usage
    {};
    const QDeadlineTimer deadline(120000);
    pid_t ended = 0;
    while ((ended = ::wait4(child, &status, WNOHANG, &usage)) == 0 && !deadline.hasExpired())
        QThread::msleep(50);
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        QFAIL("the tree page of 100 MB was not made within 120 s");
    }
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child made no tree page");
    const qint64 peakMegabytes = usage.ru_maxrss / 1024;
    QVERIFY2(peakMegabytes < 800, qPrintable(QStringLiteral("peak %1 MB").arg(peakMegabytes)));
    qInfo("tree page of 100 MB: peak %lld MB", peakMegabytes);
}

void XmlTreePageTest::realExtractsWithoutStylesheet_data()
{
    QTest::addColumn<QString>("extract");
    const QDir realdata(QStringLiteral(NORVALIS_REALDATA_DIR));
    if (!realdata.exists())
        QSKIP("the real extracts are not here");
    QDirIterator files(realdata.path(), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    int rows = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        QFile extract(file);
        QVERIFY(extract.open(QIODevice::ReadOnly));
        // Only the first 4096 bytes decide whether a file gets a row, so the root element and any
        // stylesheet instruction are looked for there.
        const QByteArray head = extract.read(4096);
        // Those of the current formats are shown through their templates (tst_render_templates).
        static const QRegularExpression root(QStringLiteral("<(extract_\\w+)"));
        const QRegularExpressionMatch current = root.match(QString::fromUtf8(head));
        // Both conditions are needed: a root named extract_ something that has no template is
        // still shown as a tree and stays in the test.
        if (current.hasMatch() && !ExtractTemplates::addressFor(current.captured(1), {}).isEmpty())
            continue;
        if (!head.contains("<?xml-stylesheet")) {
            // The relative path keeps row names distinct when files in different subdirectories
            // share a name.
            QTest::newRow(qPrintable(realdata.relativeFilePath(file))) << file;
            ++rows;
        }
    }
    // Skipping gives the reason in the report instead of leaving a table without rows.
    if (rows == 0)
        QSKIP("every real extract here has a stylesheet or a template");
}

void XmlTreePageTest::realExtractsWithoutStylesheet()
{
    QFETCH(QString, extract);
    QFile file(extract);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString head = QString::fromUtf8(file.read(4096));
    // Finds the first element name after the XML declaration. Requiring a letter or underscore
    // passes over comments, the doctype and instructions, and a prefix is kept as part of the
    // name. Without a declaration indexOf() gives -1, which qMax turns into a search from the
    // start.
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("<([A-Za-z_][\\w.:-]*)[\\s>]"))
                                             .match(head, qMax(0, head.indexOf(QStringLiteral("?>"))));

    const RenderedPage page = ExtractRenderer(m_settings).render(extract);
    // Compared before the kind, so that a failed rendering reports its own message.
    QCOMPARE(page.errorText, QString());
    QCOMPARE(page.kind, RenderedPage::Kind::XmlTree);
    QVERIFY(page.html.contains("&lt;" + root.captured(1).toUtf8()));
    QVERIFY(page.html.endsWith("</html>\n"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(XmlTreePageTest)
#include "tst_render_tree.moc"
