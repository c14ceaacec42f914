// Files that are not extracts, or not even XML: each gets an error page in
// Russian that names the problem, and nothing outside the file is ever read.
#include "FixtureFiles.h"
#include "engine/render/ExtractRenderer.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

// Feeds broken, unusable, oversized and entity-laden files to ExtractRenderer inside the test
// process and checks the page it returns. A function ending in _data() fills a table of rows, and
// its namesake runs once per row, fetching the values and rendering one file. init() has to come
// first, because it makes the folder behind path() and points the renderer's cache into it. Tests
// that expect an ordinary error page pass it through verifyErrorPage() for the shared shape and
// then look for their own reason in errorText. The external entity test is the opposite case: its
// page must not be an error.
class RenderInputTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void malformedXmlNamesLine_data();
    void malformedXmlNamesLine();
    void unusableFile_data();
    void unusableFile();
    void unreadableFile();
    void hugeFileIsRefusedUnread();
    void errorPageEscapesFileName();
    void entityExpansionBombEndsQuickly();
    void realFilesThatAreNotXml_data();
    void realFilesThatAreNotXml();
    void externalEntityIsNotLoaded_data();
    void externalEntityIsNotLoaded();

private:
    // Usable only after init(), since m_work is null before that. Qt Test fills the data tables
    // before init() runs for a row, so the _data() functions must not call it.
    QString path(const QString &name) const { return m_work->filePath(name); }
    static void verifyErrorPage(const RenderedPage &page, const QString &fileName);

    // Owns the folder that holds a row's files. Replacing the pointer deletes the previous folder
    // with all it contains.
    std::unique_ptr<QTemporaryDir> m_work;
    // Lives as long as the test object, so a change made in one test stays for the next. Only
    // cacheDir is set, afresh in init().
    RenderSettings m_settings;
};

// Qt Test calls this before each test function and before each data row, so no row sees files or
// cached results left by another.
void RenderInputTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_settings.cacheDir = m_work->filePath(QStringLiteral("cache"));
}

// A failed check returns from this helper only, not from the test that called it. The test is
// still marked as failed, but its later lines run, so they must cope with a page of the wrong
// kind.
void RenderInputTest::verifyErrorPage(const RenderedPage &page, const QString &fileName)
{
    QCOMPARE(page.kind, RenderedPage::Kind::Error);
    QVERIFY(!page.errorText.isEmpty());
    const QString html = QString::fromUtf8(page.html);
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(QStringLiteral("<html lang=\"ru\">")));
    QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // Both the title and the texts below are compared in escaped form, because the page must carry
    // names and reasons as text and not as markup.
    QVERIFY(html.contains(QStringLiteral("<title>%1</title>").arg(FixtureFiles::htmlEscaped(fileName))));
    QVERIFY2(html.contains(FixtureFiles::htmlEscaped(page.errorText)), "the page does not say what errorText says");
    // A page with an empty errorDetail passes here, since every string contains the empty one.
    QVERIFY2(html.contains(FixtureFiles::htmlEscaped(page.errorDetail)), "the page does not say what errorDetail says");
    QVERIFY(html.trimmed().endsWith(QStringLiteral("</html>")));
}

// The expected line is where the parser meets the fault, counted from 1, which need not be where
// the mistake began.
void RenderInputTest::malformedXmlNamesLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");

    QTest::newRow("mismatched end tag") << QByteArray(
        "<?xml version=\"1.0\"?>\n<Extract>\n<Name>Участок</Nam>\n</Extract>\n")
                                        << 3;
    QTest::newRow("cut short") << QByteArray("<Extract>\n<Object>\n<Name>Дом</Name>\n") << 4;
    QTest::newRow("bad UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n\xD0\x28\xFF</a>\n")
                               << 3;
    // XML predefines only amp, lt, gt, apos and quot; nbsp belongs to HTML and needs a
    // declaration.
    QTest::newRow("undeclared entity") << QByteArray("<a>\n\n&nbsp;</a>") << 3;
    QTest::newRow("two roots") << QByteArray("<a/>\n<b/>\n") << 2;
    QTest::newRow("attribute without quotes") << QByteArray("<a>\n<b c=d/></a>") << 2;
    QTest::newRow("only white space") << QByteArray("\n\n  \n") << 4;
}

void RenderInputTest::malformedXmlNamesLine()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    const QString file = FixtureFiles::write(path(QStringLiteral("broken.xml")), content);

    const RenderedPage page = ExtractRenderer(m_settings).render(file);
    verifyErrorPage(page, QStringLiteral("broken.xml"));
    QVERIFY2(page.errorText.startsWith(QStringLiteral("Файл не является корректным XML")), qPrintable(page.errorText));
    QVERIFY2(page.errorText.contains(QStringLiteral("(строка %1)").arg(line)), qPrintable(page.errorText));
}

void RenderInputTest::unusableFile_data()
{
    QTest::addColumn<QByteArray>("content"); // "@VANISHED@": the file is deleted; "@FOLDER@": a folder
    QTest::addColumn<QString>("reason");

    QByteArray binary(3000, '\0');
    // 37 is odd, so multiplying by it modulo 256 runs through all byte values before repeating: 0,
    // 37, 74 and so on. The data is the same on every run.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 37) % 256);
    QTest::newRow("empty") << QByteArray() << "Файл пуст";
    QTest::newRow("binary") << binary << "двоичные данные";
    // The length is given because a plain C string would end at the first zero byte and leave just
    // "<a>". The count is 3 for the tag, 5 for the control bytes and 4 for the end tag.
    QTest::newRow("binary after a tag") << QByteArray("<a>\0\0\0\x01\x02</a>", 12) << "двоичные данные";
    QTest::newRow("zip archive") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) + binary << "ZIP-архив";
    QTest::newRow("signature in PEM") << QByteArray("-----BEGIN PKCS7-----\nMIIG\n-----END PKCS7-----\n")
                                      << "должен начинаться с «<»";
    QTest::newRow("vanished") << QByteArray("@VANISHED@") << "Файл не найден";
    QTest::newRow("folder") << QByteArray("@FOLDER@") << "папка";
    // Well-formed XML of about 2 MB, so the depth alone is what the page can complain about.
    QTest::newRow("nested too deep") << QByteArray("<a>").repeated(300000) + QByteArray("</a>").repeated(300000)
                                     << "вложены глубже 1000 уровней";
    // The text of each entity is parsed apart from the file's own elements,
    // each part within the parser's own bound, the whole beyond ours.
    QByteArray chain;
    // Each entity wraps the next in 200 elements, and e5 ends the chain with plain text. With the
    // root and the 200 elements around &e0; the depth reaches 1 + 200 + 5 * 200 = 1201, though no
    // single piece nests deeper than 201.
    for (int i = 0; i < 5; ++i) {
        chain += "<!ENTITY e" + QByteArray::number(i) + " \"" + QByteArray("<b>").repeated(200) + "&e"
                 + QByteArray::number(i + 1) + ";" + QByteArray("</b>").repeated(200) + "\">";
    }
    QTest::newRow("nested too deep through entities")
        << "<!DOCTYPE a [" + chain + "<!ENTITY e5 \"x\">]><a>" + QByteArray("<c>").repeated(200) + "&e0;"
               + QByteArray("</c>").repeated(200) + "</a>"
        << "вложены глубже 1000 уровней";
    // One level past the limit and then a wrong end tag: the depth must be reported, not the later
    // syntax error.
    QTest::newRow("nested too deep, then broken") << QByteArray("<a>").repeated(1001) + "</b>"
                                                  << "вложены глубже 1000 уровней";
}

void RenderInputTest::unusableFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString file = path(QStringLiteral("выписка.xml"));
    // The table holds only bytes, so the two states that bytes cannot express are passed as marker
    // strings and set up here, where path() works.
    if (content == "@FOLDER@") {
        QVERIFY(QDir().mkpath(file));
    } else {
        FixtureFiles::write(file, content);
        // Written first and then removed, so the name is a valid one in an existing folder and
        // only the file is absent.
        if (content == "@VANISHED@")
            QVERIFY(QFile::remove(file));
    }

    const RenderedPage page = ExtractRenderer(m_settings).render(file);
    verifyErrorPage(page, QStringLiteral("выписка.xml"));
    QVERIFY2(page.errorText.contains(reason), qPrintable(page.errorText));
}

void RenderInputTest::unreadableFile()
{
    // Root bypasses permission bits, so the file would open and the test would fail for no fault
    // of the renderer.
    if (geteuid() == 0)
        QSKIP("root reads every file");
    const QString file = FixtureFiles::write(path(QStringLiteral("closed.xml")), "<a/>");
    // Leaves no read permission. The folder can still be cleaned up, as deleting a file needs
    // rights on its folder, not on the file.
    QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    const RenderedPage page = ExtractRenderer(m_settings).render(file);
    verifyErrorPage(page, QStringLiteral("closed.xml"));
    QVERIFY2(page.errorText.contains(QStringLiteral("Нет прав")), qPrintable(page.errorText));
}

void RenderInputTest::hugeFileIsRefusedUnread()
{
    QFile file(path(QStringLiteral("huge.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<a>");
    QVERIFY(file.resize(600LL * 1024 * 1024)); // sparse: costs no disk
    // Closed before rendering, so the renderer finds the full size on disk and no data is left in
    // this object's buffer.
    file.close();

    QElapsedTimer clock;
    clock.start();
    const RenderedPage page = ExtractRenderer(m_settings).render(file.fileName());
    // The time bound stands in for "unread": the test cannot observe reads directly, only that the
    // refusal comes soon.
    QVERIFY(clock.elapsed() < 5000);
    verifyErrorPage(page, QStringLiteral("huge.xml"));
    QVERIFY2(page.errorText.contains(QStringLiteral("слишком велик")), qPrintable(page.errorText));
}

void RenderInputTest::errorPageEscapesFileName()
{
    const QString name = QStringLiteral("<img src=x onerror=alert('x')>&.xml");
    // The content is an unclosed element, which forces an error page; what is tested is the file
    // name. The expected title is spelled out below instead of built with htmlEscaped(), so the
    // helper cannot hide a mistake of its own.
    const QString file = FixtureFiles::write(path(name), "<a>");
    const RenderedPage page = ExtractRenderer(m_settings).render(file);
    QCOMPARE(page.kind, RenderedPage::Kind::Error);
    QVERIFY(!page.html.contains("<img"));
    QVERIFY(page.html.contains("<title>&lt;img src=x onerror=alert(&#39;x&#39;)&gt;&amp;.xml</title>"));
}

void RenderInputTest::entityExpansionBombEndsQuickly()
{
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lollollollollollollollollollol\">\n";
    // Each level refers ten times to the one below, and level 1 refers to the unnumbered lol. Thus
    // lol1 stands for 10 copies, lol2 for 100 and lol9 for 10^9, from a file of a few hundred
    // bytes.
    for (int level = 1; level <= 9; ++level) {
        bomb += "<!ENTITY lol" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            bomb += "&lol" + (level > 1 ? QByteArray::number(level - 1) : QByteArray()) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n<lolz>&lol9;</lolz>\n";
    const QString file = FixtureFiles::write(path(QStringLiteral("bomb.xml")), bomb);

    QElapsedTimer clock;
    clock.start();
    const RenderedPage page = ExtractRenderer(m_settings).render(file);
    QVERIFY(clock.elapsed() < 10000);
    // The kind of page is left open here, since a tree may show the references unexpanded; only
    // time and size are bounded.
    QVERIFY(page.html.size() < 1024 * 1024);

    // A stylesheet that takes the document's text would expand every reference.
    FixtureFiles::write(path(QStringLiteral("text.xsl")),
                        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                        "<xsl:template match=\"/\"><p><xsl:value-of select=\"string(/lolz)\"/></p></xsl:template>"
                        "</xsl:stylesheet>");
    // The instruction goes after the XML declaration, which must stay first, and before the
    // DOCTYPE. The relative href finds text.xsl in the same folder.
    bomb.replace("<!DOCTYPE", "<?xml-stylesheet type=\"text/xsl\" href=\"text.xsl\"?>\n<!DOCTYPE");
    const QString styled = FixtureFiles::write(path(QStringLiteral("styled-bomb.xml")), bomb);
    clock.restart();
    const RenderedPage styledPage = ExtractRenderer(m_settings).render(styled);
    QVERIFY(clock.elapsed() < 10000);
    // Here the text itself is asked for, so there is no short correct answer and the render has to
    // give up with an error.
    QCOMPARE(styledPage.kind, RenderedPage::Kind::Error);
    QVERIFY(styledPage.html.size() < 1024 * 1024);
}

// The archives and detached signatures that come with extracts.
void RenderInputTest::realFilesThatAreNotXml_data()
{
    QTest::addColumn<QString>("file");
    const QDir realdata(QStringLiteral(NORVALIS_REALDATA_DIR));
    // Skipping in the data function skips the whole test, so a checkout without these files does
    // not fail.
    if (!realdata.exists())
        QSKIP("the real extracts are not here");
    QDirIterator files(realdata.path(), {QStringLiteral("*.zip"), QStringLiteral("*.sig")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // The path relative to the root folder serves as the row's name, which keeps files of the
        // same name in different subfolders apart.
        QTest::newRow(qPrintable(realdata.relativeFilePath(file))) << file;
    }
}

void RenderInputTest::realFilesThatAreNotXml()
{
    QFETCH(QString, file);
    const RenderedPage page = ExtractRenderer(m_settings).render(file);
    verifyErrorPage(page, QFileInfo(file).fileName());
    // Either wording is accepted, because archives and signatures may be refused for different
    // reasons.
    QVERIFY2(page.errorText.contains(QStringLiteral("не XML"))
                 || page.errorText.contains(QStringLiteral("не является XML")),
             qPrintable(page.errorText));
}

void RenderInputTest::externalEntityIsNotLoaded_data()
{
    QTest::addColumn<QByteArray>("stylesheet"); // empty: no stylesheet instruction
    QTest::newRow("shown as a tree") << QByteArray();
    // Taking the string value of the whole document would bring in the entity's text if it had
    // been loaded.
    QTest::newRow("shown through a stylesheet")
        << QByteArray("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                      "<xsl:template match=\"/\"><p><xsl:value-of select=\".\"/></p><p>Конец</p></xsl:template>"
                      "</xsl:stylesheet>");
}

void RenderInputTest::externalEntityIsNotLoaded()
{
    QFETCH(QByteArray, stylesheet);
    const QString secret = FixtureFiles::write(path(QStringLiteral("secret.txt")), "СЕКРЕТ-4815162342");
    // A system identifier is a URI, so the path is given as an encoded file URL that really leads
    // to the file. Otherwise the test could pass just because the address was wrong.
    const QByteArray secretUrl = QUrl::fromLocalFile(secret).toEncoded();
    QByteArray extract = "<?xml version=\"1.0\"?>\n";
    if (!stylesheet.isEmpty()) {
        FixtureFiles::write(path(QStringLiteral("show.xsl")), stylesheet);
        extract += "<?xml-stylesheet type=\"text/xsl\" href=\"show.xsl\"?>\n";
    }
    extract += "<!DOCTYPE Extract [<!ENTITY secret SYSTEM \"" + secretUrl
               + "\">]>\n"
                 "<Extract><Name>Квартира</Name><Note>&secret;</Note></Extract>\n";
    const QString file = FixtureFiles::write(path(QStringLiteral("entity.xml")), extract);

    const RenderedPage page = ExtractRenderer(m_settings).render(file);
    // The reference must be left out without losing the document: the page is still a normal one
    // and shows the neighbouring Name.
    QVERIFY(page.kind != RenderedPage::Kind::Error);
    QVERIFY(QString::fromUtf8(page.html).contains(QStringLiteral("Квартира")));
    // Only the digits are searched for, so the check does not depend on how the Cyrillic part
    // would have been encoded in the page.
    QVERIFY(!QString::fromUtf8(page.html).contains(QStringLiteral("4815162342")));
}

QTEST_GUILESS_MAIN(RenderInputTest)
#include "tst_render_input.moc"
