#include "SignatureFixture.h"
#include "ToolRun.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

ToolRun runTool(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(NORVALIS_BINARY_DIR "/norvalis-verify"), arguments);
}

} // namespace

class VerifyToolTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outcomes_data();
    void outcomes();
    void realZip();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void VerifyToolTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!SignatureFixture::realDataPresent())
        return;
    const QByteArray xml = SignatureFixture::read(SignatureFixture::realXml());
    const QByteArray signature = SignatureFixture::read(SignatureFixture::realSignature());
    QByteArray changed = xml;
    changed[1000] = changed.at(1000) == 'a' ? 'b' : 'a';
    QVERIFY(SignatureFixture::write(path("good.xml"), xml));
    QVERIFY(SignatureFixture::write(path("good_xml.sig"), signature));
    QVERIFY(SignatureFixture::write(path("changed.xml"), changed));
    QVERIFY(SignatureFixture::write(path("changed.xml.sig"), signature));
    QVERIFY(SignatureFixture::write(path("unsigned.xml"), "<a/>"));
    QVERIFY(ZipFixture::write(path("good.zip"), {ZipFixture::file("doc.xml", xml),
                                                 ZipFixture::file("doc.xml.sig", signature)}));
    QVERIFY(ZipFixture::write(path("changed.zip"), {ZipFixture::file("doc.xml", changed),
                                                    ZipFixture::file("doc_xml.sig", signature)}));
    QVERIFY(ZipFixture::write(path("nested.zip"), {ZipFixture::file("readme.txt", "see inside"),
                                                   ZipFixture::file("inner.zip", SignatureFixture::read(path("good.zip")))}));
    QVERIFY(ZipFixture::write(path("empty.zip"), {ZipFixture::file("readme.txt", "no extract")}));
    QVERIFY(ZipFixture::write(path("half.zip"), {ZipFixture::file("doc.xml", xml),
                                                 ZipFixture::file("other.xml", "<a/>")}));
    QVERIFY(SignatureFixture::write(path("broken.zip"), SignatureFixture::read(path("good.zip")).left(1000)));
}

void VerifyToolTest::outcomes_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    // One fragment per expected line, in order.
    QTest::addColumn<QStringList>("lines");

    const QString verified = QStringLiteral("Подпись верна; подписал: Шибаева Анна Сергеевна");
    const QString mismatch = QStringLiteral("Подпись не соответствует документу");
    QTest::newRow("signed XML") << QStringList{"good.xml"} << QStringList{} << 0
                                << QStringList{"good.xml: " + verified};
    QTest::newRow("changed XML") << QStringList{"changed.xml"} << QStringList{} << 1
                                 << QStringList{"changed.xml: " + mismatch};
    QTest::newRow("no signature") << QStringList{"unsigned.xml"} << QStringList{} << 2
                                  << QStringList{"unsigned.xml: Электронная подпись не найдена"};
    QTest::newRow("signed ZIP") << QStringList{"good.zip"} << QStringList{} << 0
                                << QStringList{"good.zip/doc.xml: " + verified};
    QTest::newRow("changed ZIP") << QStringList{"changed.zip"} << QStringList{} << 1
                                 << QStringList{"changed.zip/doc.xml: " + mismatch};
    QTest::newRow("ZIP in a ZIP") << QStringList{"nested.zip"} << QStringList{} << 0
                                  << QStringList{"nested.zip/inner.zip/doc.xml: " + verified};
    QTest::newRow("ZIP without extracts") << QStringList{"empty.zip"} << QStringList{} << 2
                                          << QStringList{"empty.zip: в архиве нет выписок"};
    QTest::newRow("ZIP without signatures") << QStringList{"half.zip"} << QStringList{} << 2
                                            << QStringList{"half.zip/doc.xml: Электронная подпись не найдена",
                                                           "half.zip/other.xml: Электронная подпись не найдена"};
    QTest::newRow("broken ZIP") << QStringList{"broken.zip"} << QStringList{} << 2
                                << QStringList{"broken.zip: Не удалось открыть архив «broken.zip»"};
    QTest::newRow("one good, one changed") << QStringList{"good.xml", "changed.zip"} << QStringList{} << 1
                                           << QStringList{"good.xml: " + verified, "changed.zip/doc.xml: " + mismatch};
    QTest::newRow("changed and unsigned") << QStringList{"changed.xml", "unsigned.xml"} << QStringList{} << 2
                                          << QStringList{"changed.xml: " + mismatch, "unsigned.xml: Электронная"};
    QTest::newRow("missing file") << QStringList{"nothing.xml"} << QStringList{} << 2
                                  << QStringList{"nothing.xml: файл не найден"};
    QTest::newRow("engine missing") << QStringList{"good.xml"} << QStringList{"--engine", "/nonexistent/gost.so"}
                                    << 2
                                    << QStringList{"good.xml: Подпись не удалось проверить; Модуль ГОСТ для OpenSSL "
                                                   "не найден (/nonexistent/gost.so)"};
    QTest::newRow("no files") << QStringList{} << QStringList{} << 2 << QStringList{};
}

void VerifyToolTest::outcomes()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    if (!SignatureFixture::realDataPresent())
        QSKIP("the real signed extract is not here");
    QStringList arguments = options;
    for (const QString &file : files)
        arguments.append(path(file));

    const ToolRun outcome = runTool(arguments);
    const QStringList printed = outcome.outLines();
    QCOMPARE(outcome.exitCode, status);
    QCOMPARE(printed.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(printed.at(i).startsWith(path(lines.at(i))), qPrintable(printed.at(i)));
    if (files.isEmpty())
        QVERIFY2(outcome.err.contains(QLatin1String("usage: norvalis-verify")), qPrintable(outcome.err));
}

void VerifyToolTest::realZip()
{
    if (!QFileInfo::exists(SignatureFixture::realZip()))
        QSKIP("the real ZIP is not here");
    const ToolRun outcome = runTool({SignatureFixture::realZip()});
    const QStringList printed = outcome.outLines();
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(printed.size(), 1);
    QVERIFY2(printed.at(0).contains(QStringLiteral(".xml: Подпись верна; подписал: Росреестр; подписано "
                                                   "05.04.2022 12:22:19 UTC")),
             qPrintable(printed.at(0)));
}

QTEST_GUILESS_MAIN(VerifyToolTest)
#include "tst_verifytool.moc"
