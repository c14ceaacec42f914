#include "SearchFixture.h"

#include <QProcess>
#include <QTest>

namespace {

struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

Outcome runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(NORVALIS_BINARY_DIR "/norvalis-search"), arguments);
    Outcome outcome;
    if (!process.waitForFinished(30000))
        return outcome;
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

} // namespace

class SearchToolTest : public QObject
{
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
};

void SearchToolTest::outcomes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("found") << QStringList{"FOLDER", " Кадастровый "} << 0 << "a;b.xml\n" << "";
    QTest::newRow("found, one thread") << QStringList{"-j", "1", "FOLDER", "кадастровый"} << 0 << "a;b.xml\n"
                                       << "";
    QTest::newRow("nothing found") << QStringList{"FOLDER", "условный"} << 0 << "her-na-vorotnik.ololo\n" << "";
    QTest::newRow("too short") << QStringList{"FOLDER", " ка "} << 1 << ""
                               << "Введите мининум 3 символа\n";
    QTest::newRow("unreadable entry") << QStringList{"FOLDER", "номер"} << 1 << ""
                                      << "The specified file was not found\n";
    QTest::newRow("no phrase") << QStringList{"FOLDER"} << 2 << "" << "usage";
    QTest::newRow("bad thread count") << QStringList{"-j", "none", "FOLDER", "номер"} << 2 << "" << "-j";
}

void SearchToolTest::outcomes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    SearchFixture folder;
    folder.make(QStringLiteral("a;b.xml"), "<Note>Кадастровый номер</Note>\n");
    if (QTest::currentDataTag() == QLatin1String("unreadable entry"))
        QVERIFY(QFile::link(folder.path(QStringLiteral("missing")), folder.path(QStringLiteral("z.xml"))));
    arguments.replaceInStrings(QStringLiteral("FOLDER"), folder.path());

    const Outcome outcome = runTool(arguments);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.out, out.replace(QLatin1String(";"), QLatin1String("\\;")));
    if (status == 2)
        QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
    else
        QCOMPARE(outcome.err, err);
}

QTEST_GUILESS_MAIN(SearchToolTest)
#include "tst_searchtool.moc"
