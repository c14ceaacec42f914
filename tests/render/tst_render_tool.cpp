// norvalis-render as scripts use it: outputs, exit status, messages.
#include "FixtureFiles.h"
#include "ToolRun.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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
    void wrongArguments_data();
    void wrongArguments();

private:
    ToolRun runTool(const QStringList &arguments) const;
    QString path(const QString &name) const { return m_work->filePath(name); }
    QString writeGoodExtract(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_work;
};

void RenderToolTest::initTestCase()
{
#ifndef NORVALIS_RENDER_TOOL
    QSKIP("norvalis-render is not built");
#endif
}

void RenderToolTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    FixtureFiles::write(path(QStringLiteral("view.xsl")),
                        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                        "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
                        "<xsl:template match=\"/\"><p>Объект: <xsl:value-of select=\"/Extract/Name\"/></p></xsl:template>"
                        "</xsl:stylesheet>");
}

ToolRun RenderToolTest::runTool(const QStringList &arguments) const
{
#ifdef NORVALIS_RENDER_TOOL
    ToolRun::Options options;
    options.environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    options.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    options.environment.remove(QStringLiteral("NORVALIS_STYLESHEET_DIR"));
    return ToolRun::run(QStringLiteral(NORVALIS_RENDER_TOOL), arguments, options);
#else
    Q_UNUSED(arguments);
    return {};
#endif
}

QString RenderToolTest::writeGoodExtract(const QString &name) const
{
    return FixtureFiles::write(path(name),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n"
                               "<Extract><Name>Квартира</Name></Extract>\n");
}

void RenderToolTest::pageToStandardOutput()
{
    const ToolRun run = runTool({writeGoodExtract(QStringLiteral("good.xml"))});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(QString::fromUtf8(run.out).contains(QStringLiteral("Объект: Квартира")), run.out.constData());
    QCOMPARE(run.err, QString());
}

void RenderToolTest::pageToFile()
{
    const QString output = path(QStringLiteral("out/page.html"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
    const ToolRun run = runTool({writeGoodExtract(QStringLiteral("good.xml")), QStringLiteral("-o"), output});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());
    QVERIFY(QString::fromUtf8(FixtureFiles::read(output)).contains(QStringLiteral("Объект: Квартира")));
}

void RenderToolTest::errorPageIsWrittenAndFails()
{
    const QString broken = FixtureFiles::write(path(QStringLiteral("broken.xml")), "<Extract>\n<Name>\n</Extract>");
    const QString output = path(QStringLiteral("broken.html"));
    const ToolRun run = runTool({broken, QStringLiteral("-o"), output});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("broken.xml")) && run.err.contains(QStringLiteral("строка 3")),
             qPrintable(run.err));
    QVERIFY(QString::fromUtf8(FixtureFiles::read(output)).contains(QStringLiteral("строка 3")));
}

void RenderToolTest::severalExtractsIntoFolder()
{
    const QString folder = path(QStringLiteral("pages"));
    FixtureFiles::write(path(QStringLiteral("sub/view.xsl")), FixtureFiles::read(path(QStringLiteral("view.xsl"))));
    const QStringList extracts{writeGoodExtract(QStringLiteral("first.xml")),
                               FixtureFiles::write(path(QStringLiteral("empty.xml")), {}),
                               writeGoodExtract(QStringLiteral("sub/first.xml")),
                               writeGoodExtract(QStringLiteral("second.xml"))};
    const ToolRun run = runTool(QStringList{QStringLiteral("--output-dir"), folder} + extracts);

    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("empty.xml")), qPrintable(run.err));
    QVERIFY(!run.err.contains(QStringLiteral("second.xml")));
    for (const char *name : {"first.html", "first-2.html", "second.html"})
        QVERIFY(QString::fromUtf8(FixtureFiles::read(folder + QLatin1Char('/') + QLatin1String(name)))
                    .contains(QStringLiteral("Объект: Квартира")));
    QVERIFY(QString::fromUtf8(FixtureFiles::read(folder + QStringLiteral("/empty.html"))).contains(QStringLiteral("Файл пуст")));
}

static QString runPoppler(const QString &program, const QString &pdf)
{
    return ToolRun::run(program, program == QStringLiteral("pdftotext") ? QStringList{pdf, QStringLiteral("-")} : QStringList{pdf})
        .outText();
}

void RenderToolTest::severalExtractsToPdf()
{
    const QString folder = path(QStringLiteral("pdf"));
    const QStringList extracts{writeGoodExtract(QStringLiteral("first.xml")), path(QStringLiteral("missing.xml")),
                               FixtureFiles::write(path(QStringLiteral("broken.xml")), "<Extract>"),
                               writeGoodExtract(QStringLiteral("second.xml"))};
    const ToolRun run = runTool(QStringList{QStringLiteral("--pdf"), folder, QStringLiteral("--paper"), QStringLiteral("A5"),
                                            QStringLiteral("--orientation"), QStringLiteral("landscape"),
                                            QStringLiteral("--margins"), QStringLiteral("12")}
                                + extracts);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("missing.xml")) && run.err.contains(QStringLiteral("broken.xml")),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/broken.pdf")));
    for (const char *name : {"first.pdf", "second.pdf"}) {
        const QString pdf = folder + QLatin1Char('/') + QLatin1String(name);
        QVERIFY2(runPoppler(QStringLiteral("pdftotext"), pdf).contains(QStringLiteral("Объект: Квартира")), name);
        // A5 turned on its side: 595 × 420 points.
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
                                                 .match(runPoppler(QStringLiteral("pdfinfo"), pdf));
        QVERIFY2(size.hasMatch(), name);
        QVERIFY2(qAbs(size.captured(1).toDouble() - 595.3) < 2 && qAbs(size.captured(2).toDouble() - 419.5) < 2,
                 qPrintable(size.captured(0)));
    }
}

void RenderToolTest::wrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("two extracts to one file") << QStringList{QStringLiteral("a.xml"), QStringLiteral("b.xml")};
    QTest::newRow("-o and --output-dir") << QStringList{QStringLiteral("a.xml"), QStringLiteral("-o"), QStringLiteral("a.html"),
                                                        QStringLiteral("--output-dir"), QStringLiteral("out")};
    QTest::newRow("--pdf and -o") << QStringList{QStringLiteral("a.xml"), QStringLiteral("-o"), QStringLiteral("a.html"),
                                                 QStringLiteral("--pdf"), QStringLiteral("out")};
    QTest::newRow("unknown paper") << QStringList{QStringLiteral("a.xml"), QStringLiteral("--pdf"), QStringLiteral("out"),
                                                  QStringLiteral("--paper"), QStringLiteral("B99")};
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
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(RenderToolTest)
#include "tst_render_tool.moc"
