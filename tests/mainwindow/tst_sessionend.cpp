#include "FixtureFiles.h"
#include "core/profile/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr int kStartTimeout = 120000; // the browser engine starts slowly on a busy machine
constexpr int kEndTimeout = 60000;

} // namespace

// The end of the user's session (SIGHUP at logout, SIGTERM from the system)
// closes the running program as the user would close its window: the folder
// shown is kept for the next start and the temporary folder is emptied. A
// settings file that cannot be written is told on standard error then, not in
// a box that no one would answer.
class SessionEndTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signalClosesTheWindowAsAUserWould_data();
    void signalClosesTheWindowAsAUserWould();
};

void SessionEndTest::signalClosesTheWindowAsAUserWould_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("readOnlySettings");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM, settings file read-only") << int(SIGTERM) << true;
}

void SessionEndTest::signalClosesTheWindowAsAUserWould()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, readOnlySettings);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QDir root(home.path());
    for (const char *folder : {"Documents", "config", "cache", "tmp/Norvalis"})
        QVERIFY(root.mkpath(QLatin1String(folder)));
    const QString documents = root.filePath(QStringLiteral("Documents"));
    const QString settingsFolder = root.filePath(QStringLiteral("config/Norvalis"));
    const QString settingsFile = settingsFolder + QStringLiteral("/Norvalis.ini");
    QFile leftover(root.filePath(QStringLiteral("tmp/Norvalis/left from printing.xml")));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    // Left by a crashed run: the window removes it as it starts, once the
    // program has taken over the signals.
    const QString crashed = root.filePath(QStringLiteral("tmp/Norvalis/norvalis-zip-Ab12Cd"));
    QVERIFY(QDir().mkpath(crashed));
    const QByteArray settings = "[System]\nLastDir=" + QFile::encodeName(root.filePath(QStringLiteral("cache"))) + "\n";
    if (readOnlySettings) {
        QVERIFY(QDir().mkpath(settingsFolder));
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size());
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(QStringLiteral(NORVALIS_BINARY_DIR "/norvalis"), {});
    QVERIFY2(program.waitForStarted(kEndTimeout), qPrintable(program.errorString()));
    auto killProgram = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(kEndTimeout);
        }
    });

    // The window makes the settings folder as it restores the last folder.
    QTRY_VERIFY2_WITH_TIMEOUT(
        (QFileInfo(settingsFolder).isDir() && !QFileInfo::exists(crashed)) || program.state() == QProcess::NotRunning,
        "the window did not start: its settings folder, the crashed run's folder removed", kStartTimeout);
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(QFileInfo::exists(settingsFile), readOnlySettings);

    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY2(program.waitForFinished(kEndTimeout), "the program did not end after the signal");
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!leftover.exists());
    if (readOnlySettings) {
        QCOMPARE(FixtureFiles::read(settingsFile), settings);
        QVERIFY2(err.contains(QStringLiteral("Norvalis: Не удалось сохранить последнюю папку в файле настроек.\n"
                                             "Unable to write to ")
                              + settingsFile),
                 qPrintable(err));
    } else {
        QCOMPARE(PrivateProfile::readString(settingsFile, QStringLiteral("System"), QStringLiteral("LastDir"), {}),
                 documents);
    }
}

QTEST_GUILESS_MAIN(SessionEndTest)
#include "tst_sessionend.moc"
