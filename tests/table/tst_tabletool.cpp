// norvalis-table as a user runs it: exit codes, messages, the files it writes.
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kTool = QStringLiteral(NORVALIS_BINARY_DIR "/norvalis-table");

QByteArray land(const QByteArray &number)
{
    return "<KVZU><Parcels><Parcel CadastralNumber=\"" + number + "\"/></Parcels></KVZU>";
}

} // namespace

class TestTableTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kTool), qPrintable(kTool));
        QVERIFY(m_dir.isValid());
        const auto write = [&](const QString &name, const QByteArray &data) {
            QFile file(m_dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
        };
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("good")));
        QVERIFY(write(QStringLiteral("good/a.xml"), land("1:1:1:1")));
        QVERIFY(write(QStringLiteral("good/b.xml"), land("1:1:1:2")));
        QVERIFY(write(QStringLiteral("broken.xml"), "<KVZU><Parcels>"));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("written");
        QTest::newRow("all read, xlsx") << QStringList{"-o", "@/t1.xlsx", "@/good"} << 0 << "" << "t1.xlsx";
        QTest::newRow("all read, csv") << QStringList{"-o", "@/t2.csv", "@/good/a.xml"} << 0 << "" << "t2_Объекты.csv";
        QTest::newRow("a broken file") << QStringList{"-o", "@/t3.xlsx", "@/good", "@/broken.xml"} << 1
                                       << "Не удалось прочитать файлов: 1" << "t3.xlsx";
        QTest::newRow("a missing file") << QStringList{"@/missing.xml", "-o", "@/t4.csv"} << 1 << "не найден"
                                        << "t4_Ошибки.csv";
        QTest::newRow("no output") << QStringList{"@/good"} << 2 << "Использование" << "";
        QTest::newRow("-o without a name") << QStringList{"@/good", "-o"} << 2 << "После -o" << "";
        QTest::newRow("no inputs") << QStringList{"-o", "@/t5.xlsx"} << 2 << "Использование" << "";
        QTest::newRow("unknown suffix") << QStringList{"-o", "@/t6.ods", "@/good"} << 2 << ".xlsx или .csv" << "";
        QTest::newRow("unknown option") << QStringList{"-x", "-o", "@/t7.xlsx", "@/good"} << 2 << "«-x»" << "";
        QTest::newRow("folder cannot be written") << QStringList{"-o", "/nonexistent-folder/t.xlsx", "@/good"} << 2
                                                  << "Не удалось записать" << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "" << "";
    }

    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, written);
        for (QString &argument : arguments)
            argument.replace(QLatin1Char('@'), m_dir.path());
        ToolRun::Options options;
        options.timeoutMs = 120000;
        const ToolRun run = ToolRun::run(kTool, arguments, options);
        const QString &errors = run.err;
        QVERIFY2(run.finished, qPrintable(errors));
        QVERIFY2(run.exitCode == status, qPrintable(QStringLiteral("%1: %2").arg(run.exitCode).arg(errors)));
        QVERIFY2(errors.contains(message), qPrintable(errors));
        if (status == 0 && message.isEmpty())
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
        if (!written.isEmpty())
            QVERIFY2(QFile::exists(m_dir.filePath(written)), qPrintable(written));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestTableTool)
#include "tst_tabletool.moc"
