// What the renderer adds at the end of an extract's page (the signature stamp
// for print): in place, readable in the page's own encoding, and only on pages
// that show an extract.
#include "FixtureFiles.h"
#include "engine/render/ExtractRenderer.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

class RenderAdditionTest : public QObject
{
    Q_OBJECT

private slots:
    void additionAtTheEndOfExtractPages_data();
    void additionAtTheEndOfExtractPages();
    void noAdditionForAPageNoLongerWanted();

private:
    QTemporaryDir m_work;
};

void RenderAdditionTest::additionAtTheEndOfExtractPages_data()
{
    QTest::addColumn<QByteArray>("stylesheetOutput"); // the xsl:output element; empty: no stylesheet
    QTest::addColumn<QByteArray>("extract");
    QTest::addColumn<QByteArray>("encoding"); // of the page
    QTest::addColumn<bool>("added");
    const QByteArray extract = "<Extract><Name>Дом</Name></Extract>";
    QTest::newRow("page in UTF-8") << QByteArray("<xsl:output method=\"html\" encoding=\"utf-8\"/>") << extract
                                   << QByteArray("utf-8") << true;
    QTest::newRow("page in windows-1251") << QByteArray("<xsl:output method=\"html\" encoding=\"windows-1251\"/>")
                                          << extract << QByteArray("windows-1251") << true;
    QTest::newRow("XML tree of an extract without stylesheet")
        << QByteArray() << extract << QByteArray("utf-8") << true;
    QTest::newRow("text output") << QByteArray("<xsl:output method=\"text\" encoding=\"utf-8\"/>") << extract
                                 << QByteArray("utf-8") << false;
    QTest::newRow("error page") << QByteArray() << QByteArray("<Extract><Name>") << QByteArray("utf-8") << false;
}

void RenderAdditionTest::additionAtTheEndOfExtractPages()
{
    QFETCH(QByteArray, stylesheetOutput);
    QFETCH(QByteArray, extract);
    QFETCH(QByteArray, encoding);
    QFETCH(bool, added);
    const QString folder = m_work.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (!stylesheetOutput.isEmpty()) {
        FixtureFiles::write(folder + QStringLiteral("/view.xsl"),
                            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                + stylesheetOutput
                                + "<xsl:template match=\"/\"><html><body><p>Объект: <xsl:value-of "
                                  "select=\"/Extract/Name\"/></p></body></html></xsl:template></xsl:stylesheet>");
        xml += "<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n";
    }
    const QString path = FixtureFiles::write(folder + QStringLiteral("/doc.xml"), xml + extract);

    RenderSettings settings;
    settings.cacheDir = m_work.filePath(QStringLiteral("cache"));
    QStringList askedFor;
    settings.pageAddition = [&askedFor](const QString &extractPath) {
        askedFor << extractPath;
        return QStringLiteral("<div id=\"stamp\">ДОКУМЕНТ ПОДПИСАН ЭЛЕКТРОННОЙ ПОДПИСЬЮ «№ 1»</div>");
    };
    const RenderedPage page = ExtractRenderer(settings).render(path);
    QVERIFY2(page.mimeType.endsWith(encoding), page.mimeType.constData());
    auto decoder = QStringDecoder(encoding.constData());
    QVERIFY(decoder.isValid());
    const QString html = decoder(page.html);
    const QString stamp = QStringLiteral("<div id=\"stamp\">ДОКУМЕНТ ПОДПИСАН ЭЛЕКТРОННОЙ ПОДПИСЬЮ «№ 1»</div>");
    // Character references read the same in any encoding; compare what they stand for.
    int references = 0;
    QString decoded;
    for (qsizetype i = 0; i < html.size(); ++i) {
        if (html.at(i) == QLatin1Char('&') && i + 1 < html.size() && html.at(i + 1) == QLatin1Char('#')) {
            const qsizetype end = html.indexOf(QLatin1Char(';'), i);
            decoded += QChar(html.mid(i + 2, end - i - 2).toUInt());
            i = end;
            ++references;
        } else {
            decoded += html.at(i);
        }
    }
    if (!added) {
        QVERIFY2(!decoded.contains(stamp), qPrintable(decoded));
        return;
    }
    QCOMPARE(askedFor, QStringList{path});
    QVERIFY2(decoded.contains(stamp), qPrintable(decoded));
    QVERIFY(references > 0);
    // After the document's content, inside its body.
    QVERIFY2(decoded.indexOf(stamp) > decoded.indexOf(QStringLiteral("Дом")), qPrintable(decoded));
    const qsizetype bodyEnd = decoded.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
    QVERIFY2(bodyEnd < 0 || decoded.indexOf(stamp) < bodyEnd, qPrintable(decoded));
}

// A page that a newer choice has replaced while it was rendered is not given
// its addition: the signature check behind it can take seconds.
void RenderAdditionTest::noAdditionForAPageNoLongerWanted()
{
    const QString path = FixtureFiles::write(m_work.filePath(QStringLiteral("unwanted/doc.xml")),
                                             "<?xml version=\"1.0\"?><Extract><Name>Дом</Name></Extract>");
    RenderSettings settings;
    settings.cacheDir = m_work.filePath(QStringLiteral("cache"));
    // How often a render asks while it reads the extract and makes the page.
    int questions = 0;
    QVERIFY(!ExtractRenderer(settings).render(path, [&questions] { return ++questions > 0; }).html.isEmpty());
    int asked = 0;
    settings.pageAddition = [&asked](const QString &) {
        ++asked;
        return QStringLiteral("<div>stamp</div>");
    };
    const ExtractRenderer renderer(settings);
    QVERIFY(renderer.render(path).html.contains("stamp"));
    QCOMPARE(asked, 1);
    // Wanted as long as that, no longer once the page is made.
    const int whileRendering = questions;
    questions = 0;
    renderer.render(path, [&questions, whileRendering] { return ++questions <= whileRendering; });
    QCOMPARE(asked, 1);
}

QTEST_GUILESS_MAIN(RenderAdditionTest)
#include "tst_render_addition.moc"
