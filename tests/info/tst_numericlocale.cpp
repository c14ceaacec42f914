// Numbers that stylesheets compute, for a user whose locale is Russian: the
// application object takes the user's locale, and libxml2 would then write
// 54.3 as "54,3" and fail to read it back.
#include "app/Application.h"
#include "engine/render/ExtractRenderer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>

class NumericLocaleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void computedNumbersKeepTheirPoint();
};

void NumericLocaleTest::computedNumbersKeepTheirPoint()
{
    // The user's locale is still there for everything else.
    QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), QByteArray("ru_RU.UTF-8"));

    QTemporaryDir work;
    QVERIFY(work.isValid());
    QFile stylesheet(work.filePath(QStringLiteral("view.xsl")));
    QVERIFY(stylesheet.open(QIODevice::WriteOnly));
    stylesheet.write("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                     "<xsl:output method=\"html\" encoding=\"utf-8\"/><xsl:template match=\"/\">"
                     "<p>[<xsl:value-of select=\"sum(//Area)\"/>]"
                     "[<xsl:value-of select=\"number(string(sum(//Area))) * 2\"/>]</p>"
                     "</xsl:template></xsl:stylesheet>");
    stylesheet.close();
    QFile extract(work.filePath(QStringLiteral("extract.xml")));
    QVERIFY(extract.open(QIODevice::WriteOnly));
    extract.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n"
                  "<Extract><Area>50.25</Area><Area>4.05</Area></Extract>\n");
    extract.close();

    RenderSettings settings;
    settings.cacheDir = work.filePath(QStringLiteral("cache"));
    const RenderedPage page = ExtractRenderer(settings).render(extract.fileName());
    QVERIFY2(page.html.contains("[54.3][108.6]"), page.html.constData());
}

int main(int argc, char *argv[])
{
    // A Russian locale made for the test: the machine may have none installed.
    QTemporaryDir locales;
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("ru_RU"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     locales.filePath(QStringLiteral("ru_RU.UTF-8"))});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0
        || !QFileInfo::exists(locales.filePath(QStringLiteral("ru_RU.UTF-8")))) {
        std::puts("SKIP: localedef could not make a Russian locale here");
        return 0;
    }
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    qputenv("LC_ALL", "ru_RU.UTF-8");
    Application::prepare();
    Application app(argc, argv);
    NumericLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_numericlocale.moc"
