// Reading files named from outside: only regular files, never waiting on one,
// and never more than the limit, whatever size the file reports.
#include "FixtureFiles.h"
#include "core/RegularFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Problem = RegularFileReader::Problem;
// Qt Test keeps row values in QVariant, which needs the enum declared as a metatype before it can
// be a column.
Q_DECLARE_METATYPE(RegularFileReader::Problem)

class RegularFileReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each row, not once per run. The rows reuse the same file names,
    // and mkfifo fails on a name that already exists, so each row needs an empty folder.
    void init();

    void onlyRegularFilesOpen_data();
    void onlyRegularFilesOpen();
    void readingStopsAtTheLimit_data();
    void readingStopsAtTheLimit();
    void timesComeFromTheOpenFile();

private:
    QString path(const QString &name) const { return m_work->filePath(name); }

    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> m_work;
};

void RegularFileReaderTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
}

void RegularFileReaderTest::onlyRegularFilesOpen_data()
{
    // A kind that starts with a slash is used as the path itself; other kinds say what the test
    // has to create.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<QString>("text"); // in what problemText() says

    QTest::newRow("regular file") << "file" << Problem::None << "";
    QTest::newRow("link to a regular file") << "link to file" << Problem::None << "";
    QTest::newRow("FIFO") << "fifo" << Problem::NotRegularFile << "именованный канал (FIFO), а не обычный файл";
    QTest::newRow("link to a FIFO") << "link to fifo" << Problem::NotRegularFile << "именованный канал";
    QTest::newRow("character device") << "/dev/zero" << Problem::NotRegularFile << "устройство";
    QTest::newRow("another device") << "/dev/null" << Problem::NotRegularFile << "а не обычный файл";
    QTest::newRow("socket") << "socket" << Problem::NotRegularFile << "сокет";
    QTest::newRow("folder") << "folder" << Problem::Folder << "папка";
    QTest::newRow("missing") << "missing" << Problem::NotFound << "не найден";
    QTest::newRow("dangling link") << "dangling link" << Problem::NotFound << "не найден";
    // A path that goes on below a regular file fails in the system with ENOTDIR, not ENOENT, yet
    // it has to be reported as not found too.
    QTest::newRow("under a file") << "under a file" << Problem::NotFound << "не найден";
}

void RegularFileReaderTest::onlyRegularFilesOpen()
{
    QFETCH(QString, kind);
    QFETCH(Problem, problem);
    QFETCH(QString, text);
    const QString file = path(QStringLiteral("named.xml"));
    const QString regular = FixtureFiles::write(path(QStringLiteral("regular.xml")), "<a/>");
    const QString fifo = path(QStringLiteral("fifo.xml"));
    // Made for every row, because the rescue branch below opens this FIFO whatever the kind.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Declared outside the branches because closing the server removes its socket file, which must
    // still exist when the reader opens it.
    QLocalServer socket;

    // The branches either create something under this name or point named elsewhere. The row
    // "missing" matches no branch, so nothing exists at the path.
    QString named = file;
    if (kind.startsWith(QLatin1Char('/')))
        named = kind;
    else if (kind == QLatin1String("file"))
        named = regular;
    else if (kind == QLatin1String("link to file"))
        QVERIFY(QFile::link(regular, file));
    else if (kind == QLatin1String("fifo"))
        named = fifo;
    else if (kind == QLatin1String("link to fifo"))
        QVERIFY(QFile::link(fifo, file));
    else if (kind == QLatin1String("socket"))
        QVERIFY(socket.listen(file));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file));
    else if (kind == QLatin1String("dangling link"))
        QVERIFY(QFile::link(path(QStringLiteral("nowhere.xml")), file));
    else if (kind == QLatin1String("under a file"))
        named = regular + QStringLiteral("/inside.xml");

    // Opened on a worker: if opening ever waits again, the FIFO is given a
    // writer so that the worker can end, and the row fails.
    RegularFileReader reader(named);
    QFutureWatcher<bool> opening;
    // Connected before the future is set, so that even an opening that ends at once is counted.
    QSignalSpy opened(&opening, &QFutureWatcher<bool>::finished);
    opening.setFuture(QtConcurrent::run([&reader] { return reader.open(); }));
    // Waiting runs the event loop, through which the watcher delivers its finished signal. Ten
    // seconds is far more than a refusal takes.
    if (!opened.wait(10000)) {
        // With O_NONBLOCK this open returns at once: it succeeds if a reader is waiting on the
        // FIFO and fails with ENXIO if there is none, so the test cannot hang here itself.
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        // The worker holds a reference to the local reader, so it must end before QFAIL leaves the
        // function.
        opening.waitForFinished();
        ::close(writer);
        QFAIL("opening waited for a writer instead of refusing the file");
    }
    QCOMPARE(opening.result(), problem == Problem::None);
    QCOMPARE(reader.problem(), problem);
    // Rows that open have an empty text, which any string contains.
    QVERIFY2(reader.problemText().contains(text), qPrintable(reader.problemText()));
    // The message has to name the path as it was given. For a link that is the link's own path,
    // not its target's.
    if (problem != Problem::None)
        QVERIFY2(reader.problemText().contains(named), qPrintable(reader.problemText()));
    else
        QCOMPARE(reader.readAll(1024).value_or(QByteArray()), QByteArray("<a/>"));
}

void RegularFileReaderTest::readingStopsAtTheLimit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("read");

    // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99.
    QTest::newRow("as big as the limit") << "100 bytes" << qint64(100) << true;
    QTest::newRow("one byte over") << "100 bytes" << qint64(99) << false;
    // An empty file gives an empty array, which is a value, unlike the absent result of a refusal.
    QTest::newRow("empty") << "empty" << qint64(0) << true;
    // 10 bytes when opened, 60 when read.
    QTest::newRow("grew past the limit after opening") << "grows" << qint64(50) << false;
    // 10 bytes at opening and 50 appended make exactly the limit of 60.
    QTest::newRow("grew within the limit") << "grows" << qint64(60) << true;
    // Files of the kernel's /proc say they hold nothing and hold something.
    QTest::newRow("says it is empty, is not") << "/proc/self/maps" << qint64(16) << false;
    // 64 MiB is far beyond the length of this listing, while the 16 bytes above do not even hold
    // its first line.
    QTest::newRow("says it is empty, fits") << "/proc/self/maps" << qint64(64 * 1024 * 1024) << true;
}

void RegularFileReaderTest::readingStopsAtTheLimit()
{
    QFETCH(QString, kind);
    QFETCH(qint64, limit);
    QFETCH(bool, read);
    QString file = path(QStringLiteral("file.xml"));
    if (kind.startsWith(QLatin1Char('/')))
        file = kind;
    else
        FixtureFiles::write(file, QByteArray(kind == QLatin1String("grows")   ? 10
                                             : kind == QLatin1String("empty") ? 0
                                                                              : 100,
                                             'x'));

    RegularFileReader reader(file);
    QVERIFY(reader.open());
    // The file grows between opening and reading, so the size seen at opening, 10, is out of date
    // and the limit has to be applied to the bytes actually read.
    if (kind == QLatin1String("grows")) {
        // The inner scope closes this file, which writes out its buffer before the reader goes on.
        QFile more(file);
        QVERIFY(more.open(QIODevice::Append));
        more.write(QByteArray(50, 'y'));
    }
    const std::optional<QByteArray> bytes = reader.readAll(limit);
    QCOMPARE(bool(bytes), read);
    if (read) {
        QVERIFY(bytes->size() <= limit);
        // Only the appended bytes are y, so this ending shows that reading went past the size
        // found at opening.
        QVERIFY(kind != QLatin1String("grows") || bytes->endsWith('y'));
    } else {
        // The file had opened without a problem, so this one was set by readAll.
        QCOMPARE(reader.problem(), Problem::TooBig);
        QVERIFY2(reader.problemText().contains(QStringLiteral("слишком велик")), qPrintable(reader.problemText()));
    }
}

// Compiled stylesheets are kept while their files keep the time and size
// recorded when they were read, and those are compared with QFileInfo's.
void RegularFileReaderTest::timesComeFromTheOpenFile()
{
    const QString file = FixtureFiles::write(path(QStringLiteral("style.xsl")), "<xsl:stylesheet/>");
    RegularFileReader reader(file);
    QVERIFY(reader.open());
    // Compared in full, because a time rounded to seconds would make an unchanged stylesheet look
    // changed.
    QCOMPARE(reader.lastModified(), QFileInfo(file).lastModified());
    QCOMPARE(reader.size(), QFileInfo(file).size());
}

// No display is needed, but the application object is: the spy above waits in an event loop.
QTEST_GUILESS_MAIN(RegularFileReaderTest)
#include "tst_render_regular_file.moc"
