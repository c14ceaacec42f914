// The certificates trusted when the user adds a CA file: the system's and theirs.
#include "FixtureFiles.h"
#include "engine/render/CaBundle.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Ends without a newline, unlike extraPem, so joining the two as they are would run the last line
// of one certificate into the first line of the next.
const QByteArray systemPem = "-----BEGIN CERTIFICATE-----\nU1lTVEVN\n-----END CERTIFICATE-----";
const QByteArray extraPem = "-----BEGIN CERTIFICATE-----\nRVhUUkE=\n-----END CERTIFICATE-----\n";

} // namespace

class CaBundleTest : public QObject
{
    Q_OBJECT

private slots:
    void combined_data();
    void combined();
    void unusableExtraFile_data();
    void unusableExtraFile();
};

void CaBundleTest::combined_data()
{
    QTest::addColumn<QStringList>("systemFiles"); // "-": a path that does not exist
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("system bundle without final newline")
        << QStringList{QStringLiteral("system.pem")} << systemPem + "\n" + extraPem;
    QTest::newRow("first bundle missing, second used")
        << QStringList{QStringLiteral("-"), QStringLiteral("system.pem")} << systemPem + "\n" + extraPem;
    // With nothing before it the extra file comes back byte for byte, without a leading newline.
    QTest::newRow("no system bundle at all") << QStringList{QStringLiteral("-")} << extraPem;
}

void CaBundleTest::combined()
{
    QFETCH(QStringList, systemFiles);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    FixtureFiles::write(folder.filePath(QStringLiteral("system.pem")), systemPem);
    const QString extra = FixtureFiles::write(folder.filePath(QStringLiteral("extra.pem")), extraPem);
    // Turns the bare names of the row into paths in the temporary folder; a dash becomes
    // absent.pem, which is never written.
    for (QString &file : systemFiles)
        file = folder.filePath(file == QLatin1String("-") ? QStringLiteral("absent.pem") : file);

    QString error;
    QCOMPARE(CaBundle::combined(systemFiles, extra, &error), expected);
    // A system bundle that does not exist is no error, even when none is found.
    QCOMPARE(error, QString());
}

void CaBundleTest::unusableExtraFile_data()
{
    QTest::addColumn<QByteArray>("content"); // "-": the file does not exist
    QTest::newRow("missing") << QByteArray("-");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("DER, not PEM") << QByteArray("\x30\x82\x01\x0a\x02\x82", 6);
}

void CaBundleTest::unusableExtraFile()
{
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    const QString system = FixtureFiles::write(folder.filePath(QStringLiteral("system.pem")), systemPem);
    const QString extra = folder.filePath(QStringLiteral("extra.pem"));
    // A dash leaves the path without a file, while the "empty" row does create one, of zero bytes.
    if (content != "-")
        FixtureFiles::write(extra, content);

    QString error;
    // The system bundle exists here, yet the result is empty: an extra file that cannot be used is
    // reported with its path, and the system's certificates are not returned alone.
    QCOMPARE(CaBundle::combined({system}, extra, &error), QByteArray());
    QVERIFY2(error.contains(extra), qPrintable(error));
}

QTEST_GUILESS_MAIN(CaBundleTest)
#include "tst_render_ca_bundle.moc"
