// norvalis-table as a user runs it: exit codes, messages, the files it writes,
// how it replaces them, and the memory it takes for a large table.
#include "FixtureFiles.h"
#include "ToolRun.h"
#include "engine/archive/ZipArchive.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// Runs the built norvalis-table executable as a child process and checks what it leaves behind:
// exit status, stderr text, and files in a temporary folder. Ordinary runs go through ToolRun,
// with childSetup lambdas for the umask and resource limits; the large-table runs go through
// runMeasured, which spawns the tool itself so that wait4 can report its peak memory. The test
// slots share one temporary folder, which initTestCase has to fill first, and most of them make a
// subfolder of their own in it. Finished workbooks are opened again as zip archives to look at
// single parts.
extern char **environ;

namespace {

// AddressSanitizer keeps freed memory in quarantine and every block between
// guards, and reserves its shadow memory as address space: the tool's memory
// cannot be measured, nor its address space bounded, in that build.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kMemoryMeasurable = false;
#else
// largeTable and outOfMemory test this flag at run time and skip themselves, so their code is
// still compiled in both kinds of build.
constexpr bool kMemoryMeasurable = true;
#endif

// NORVALIS_BINARY_DIR has to expand to a string literal, because the path is put together by
// literal concatenation at compile time.
const QString kTool = QStringLiteral(NORVALIS_BINARY_DIR "/norvalis-table");
// Data rows of one sheet of a workbook, below its header.
constexpr int kSheetRows = 1048575;
// Five minutes for one run of runMeasured, the small reference run included; a run that takes
// longer is killed.
constexpr int kLargeRunMs = 300000;

// The number goes into the attribute unescaped, so it must hold no quote, ampersand or angle
// bracket.
QByteArray land(const QByteArray &number)
{
    return "<KVZU><Parcels><Parcel CadastralNumber=\"" + number + "\"/></Parcels></KVZU>";
}

// An extract of count parcels, each an object row of its own.
void writeParcels(const QString &path, int count, bool numbered)
{
    // The QtTest macros return from this helper only, which is why it returns void: a failure is
    // recorded, but the calling test goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<KVZU><Parcels>");
    // Rows are gathered into pieces of about 1 MB, so a file of a million parcels is neither held
    // whole in memory nor written in a million small calls.
    QByteArray chunk;
    for (int i = 0; i < count; ++i) {
        // A numbered row differs from its neighbours: i = 7 gives 50:12:0060110:7. The bare form
        // is 9 bytes, which keeps the input of a million rows near 9 MB.
        chunk += numbered ? "<Parcel CadastralNumber=\"50:12:0060110:" + QByteArray::number(i) + "\"/>"
                          : QByteArray("<Parcel/>");
        if (chunk.size() > 1 << 20) {
            QCOMPARE(file.write(chunk), chunk.size());
            chunk.clear();
        }
    }
    // Writes the rows still in the chunk and closes the elements. The file itself is flushed and
    // closed when it goes out of scope, so it is complete by the time the caller starts the tool.
    file.write(chunk + "</Parcels></KVZU>");
}

// A run with the peak resident memory of the tool, which QProcess does not tell.
struct MeasuredRun
{
    // Stays false if the tool did not start, ran past the deadline or was ended by a signal, so it
    // is to be checked before exitCode and peakBytes.
    bool finished = false;
    // -1 is outside the 0 to 255 a process can return, so it cannot be mistaken for a status of
    // the tool.
    int exitCode = -1;
    qint64 peakBytes = 0;
    // The tool's stderr, or runMeasured's own sentence when the start failed or the time ran out.
    QString err;
};

// Spawns the tool, polls until it ends or the deadline passes, and takes its memory figure from
// the same wait4 call that reaps it. The text in errorFile is overwritten by each run.
MeasuredRun runMeasured(const QStringList &arguments, const QString &errorFile)
{
    MeasuredRun result;
    // Owns the bytes that argv points to, so it must outlive the spawn. The pointers are taken
    // only once all the arguments are in.
    std::vector<QByteArray> storage{QFile::encodeName(kTool)};
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const QByteArray errorName = QFile::encodeName(errorFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions are carried out in the child before the tool starts; the test's own stdout and
    // stderr are not touched.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Stderr goes to a file and not a pipe: nobody reads while the loop below polls, and a full
    // pipe would block the tool.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorName.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    // posix_spawn returns an error number directly, 0 meaning success. It takes the path as given,
    // without a search through PATH, and the child gets the environment of the test.
    const int spawned = ::posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.err = QStringLiteral("norvalis-table did not start");
        return result;
    }
    const QDeadlineTimer deadline(kLargeRunMs);
    int status = 0;
    struct rusage usage
    {};
    pid_t ended = 0;
    // With WNOHANG the result is 0 while the tool runs, its pid once it has ended, and -1 on an
    // error. Both of the latter leave the loop; usage is filled in only when the child is reaped.
    while ((ended = ::wait4(pid, &status, WNOHANG, &usage)) == 0) {
        // After the kill, wait4 is called without WNOHANG so that the child is reaped before
        // returning and no zombie stays behind. finished is still false then.
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            result.err = QStringLiteral("norvalis-table did not finish within %1 s").arg(kLargeRunMs / 1000);
            return result;
        }
        QThread::msleep(20);
    }
    // Read only after the loop, when a tool that has ended can add nothing more to the file.
    result.err = QString::fromUtf8(FixtureFiles::readIfAny(errorFile));
    if (ended != pid)
        return result;
    // WEXITSTATUS has a meaning only after a normal exit; a tool ended by a signal gives finished
    // false and exitCode -1.
    result.finished = WIFEXITED(status);
    result.exitCode = result.finished ? WEXITSTATUS(status) : -1;
    // Linux counts ru_maxrss in kilobytes: 51200 becomes 52,428,800 bytes. The cast comes first,
    // so the product is made in 64 bits.
    result.peakBytes = qint64(usage.ru_maxrss) * 1024;
    return result;
}

// Gives the unpacked bytes of one part, or an empty array when the archive does not open, has no
// such name, or the part cannot be read in full. Callers see these cases alike, as a text that
// lacks what they look for.
QByteArray entryOf(const QString &zip, const QString &name)
{
    ZipArchive archive;
    if (!archive.open(zip))
        return {};
    for (const ZipEntry &entry : archive.entries()) {
        QByteArray data;
        // The name is compared first, so other parts are not unpacked on the way to the wanted
        // one.
        if (entry.name == name && archive.readAll(entry, 16 << 20, &data) == ZipArchive::ReadOutcome::Done)
            return data;
    }
    return {};
}

// Keeps the nine permission bits and drops the file type: 0100640 gives 0640. A failed stat gives
// -1, which equals none of the modes the tests ask for.
int unixMode(const QString &path)
{
    struct stat status
    {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

// What a user reads, with the quoted file names taken out, holds no English words.
bool isRussianOnly(QString text)
{
    // Quoted names go first, since a path such as «/tmp/out.xlsx» would count as English. The
    // match stops at the nearest closing quote, so words between two quoted names are still
    // examined.
    text.remove(QRegularExpression(QStringLiteral("«[^»]*»")));
    // Three Latin letters in a row count as a word, so "-o" passes while "file" does not. An empty
    // text passes too.
    return !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// one it is named after. Column names and types must agree with the QFETCH lines there.
class TestTableTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kTool), qPrintable(kTool));
        QVERIFY(m_dir.isValid());
        // Returns a result instead of checking by itself, so that a failure is reported at the
        // QVERIFY of the file concerned and stops the whole set-up.
        const auto write = [&](const QString &name, const QByteArray &data) {
            QFile file(m_dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
        };
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("good")));
        QVERIFY(write(QStringLiteral("good/a.xml"), land("1:1:1:1")));
        QVERIFY(write(QStringLiteral("good/b.xml"), land("1:1:1:2")));
        // Its elements are never closed, so it cannot be parsed. It lies outside "good" so that
        // rows reading that folder meet readable files only.
        QVERIFY(write(QStringLiteral("broken.xml"), "<KVZU><Parcels>"));
    }

    void exitCodes_data()
    {
        // In the arguments "@" stands for the shared temporary folder. The rows expect status 0
        // when all was read, 1 when an input failed but a table was still written, and 2 when the
        // run was refused or its output could not be written.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("written");
        // Rows that write a table have output names of their own, t1 to t4, so a file left by one
        // row cannot satisfy the check of another.
        QTest::newRow("all read, xlsx") << QStringList{"-o", "@/t1.xlsx", "@/good"} << 0 << ""
                                        << "t1.xlsx";
        QTest::newRow("all read, csv") << QStringList{"-o", "@/t2.csv", "@/good/a.xml"} << 0 << ""
                                       << "t2_Объекты.csv";
        QTest::newRow("a broken file") << QStringList{"-o", "@/t3.xlsx", "@/good", "@/broken.xml"} << 1
                                       << "Не удалось прочитать файлов: 1"
                                       << "t3.xlsx";
        // Even with its only input missing the tool writes a table, whose errors part tells what
        // happened. This row also puts -o after the input.
        QTest::newRow("a missing file") << QStringList{"@/missing.xml", "-o", "@/t4.csv"} << 1 << "не найден"
                                        << "t4_Ошибки.csv";
        QTest::newRow("no output") << QStringList{"@/good"} << 2 << "Использование"
                                   << "";
        QTest::newRow("-o without a name") << QStringList{"@/good", "-o"} << 2 << "После -o"
                                           << "";
        QTest::newRow("no inputs") << QStringList{"-o", "@/t5.xlsx"} << 2 << "Использование"
                                   << "";
        QTest::newRow("unknown suffix") << QStringList{"-o", "@/t6.ods", "@/good"} << 2 << ".xlsx или .csv"
                                        << "";
        QTest::newRow("unknown option") << QStringList{"-x", "-o", "@/t7.xlsx", "@/good"} << 2 << "«-x»"
                                        << "";
        QTest::newRow("folder cannot be written")
            << QStringList{"-o", "/nonexistent-folder/t.xlsx", "@/good"} << 2 << "Не удалось записать"
            << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << ""
                              << "";
    }

    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, written);
        for (QString &argument : arguments)
            argument.replace(QLatin1Char('@'), m_dir.path());
        // The "@" has been replaced by now, in a fetched copy; the data row itself keeps it.
        ToolRun::Options options;
        options.timeoutMs = 120000;
        const ToolRun run = ToolRun::run(kTool, arguments, options);
        const QString &errors = run.err;
        QVERIFY2(run.finished, qPrintable(errors));
        QVERIFY2(run.exitCode == status, qPrintable(QStringLiteral("%1: %2").arg(run.exitCode).arg(errors)));
        // An empty message is contained in every text, so for such rows this proves nothing. With
        // status 0 the next check takes over and wants stderr to be empty.
        QVERIFY2(errors.contains(message), qPrintable(errors));
        if (status == 0 && message.isEmpty())
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
        if (!written.isEmpty())
            QVERIFY2(QFile::exists(m_dir.filePath(written)), qPrintable(written));
    }

    // A table replaces its files only once they are all complete, keeps the
    // permissions of what it replaces, gives a new file what the umask leaves,
    // and never replaces a file protected from writing.
    void replacingFiles_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<int>("mode");
        for (const QString &suffix : {QStringLiteral("xlsx"), QStringLiteral("csv")}) {
            const QByteArray tag = suffix.toLatin1() + ", ";
            // A new file asks for 0666 at most, and umask 077 takes away all rights of group and
            // others: 0600.
            QTest::newRow(tag + "new file under umask 077") << suffix << "umask" << 0 << "" << true << 0600;
            // 0640 differs from the 0644 that a new file gets under the common umask 022, so it
            // shows that the old mode was carried over.
            QTest::newRow(tag + "an old file keeps its permissions") << suffix << "old" << 0 << "" << true << 0640;
            // Mode -1 leaves the permissions unchecked: with csv the last file is 0444 while the
            // others are 0640, so no single value fits.
            QTest::newRow(tag + "a read-only file is refused")
                << suffix << "read-only" << 2 << "защищён от записи" << false << -1;
            QTest::newRow(tag + "a write that fails keeps the old files")
                << suffix << "file size limit" << 2 << "Не удалось записать файл" << false << 0640;
        }
    }

    void replacingFiles()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, situation);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        QFETCH(int, mode);
        // A fresh folder for each row, so the search for leftovers at the end sees what this run
        // made.
        QTemporaryDir dir(m_dir.filePath(QStringLiteral("replace-XXXXXX")));
        QVERIFY(dir.isValid());
        // Made by the first row that needs it and shared by the rest; it lies beside the row
        // folders, not in them.
        const QString input = m_dir.filePath(QStringLiteral("parcels.xml"));
        if (!QFile::exists(input))
            writeParcels(input, 3000, true);
        const QString output = dir.filePath(QStringLiteral("out.") + suffix);
        const QStringList targets = suffix == QLatin1String("xlsx")
                                        ? QStringList{output}
                                        : QStringList{dir.filePath(QStringLiteral("out_Объекты.csv")),
                                                      dir.filePath(QStringLiteral("out_Права.csv")),
                                                      dir.filePath(QStringLiteral("out_Ограничения.csv")),
                                                      dir.filePath(QStringLiteral("out_Ошибки.csv"))};
        // chmod sets the mode exactly, whatever umask the test itself runs under. The umask
        // situation is left out, because it needs targets that do not exist yet.
        if (situation != QLatin1String("umask")) {
            for (const QString &target : targets) {
                FixtureFiles::write(target, "old");
                QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
            }
        }
        // The last one: the files before it are not replaced either.
        if (situation == QLatin1String("read-only"))
            QVERIFY(::chmod(QFile::encodeName(targets.last()).constData(), 0444) == 0);
        ToolRun::Options options;
        options.timeoutMs = 120000;
        if (situation == QLatin1String("umask"))
            options.childSetup = [] { ::umask(077); };
        if (situation == QLatin1String("file size limit")) {
            // Writes past 32 KB fail with EFBIG instead of a signal: the table
            // below takes more than that, in a workbook's temporary files too.
            options.childSetup = [] {
                ::signal(SIGXFSZ, SIG_IGN);
                // Resource limits and ignored signals are kept across exec, so both still hold in
                // the tool. The hard limit equals the soft one, so an unprivileged tool cannot
                // raise it again.
                const struct rlimit limit
                {
                    32 * 1024, 32 * 1024
                };
                ::setrlimit(RLIMIT_FSIZE, &limit);
            };
        }
        const ToolRun run = ToolRun::run(kTool, {QStringLiteral("-o"), output, input}, options);
        QVERIFY2(run.finished, qPrintable(run.err));
        QVERIFY2(run.exitCode == status, qPrintable(QStringLiteral("%1: %2").arg(run.exitCode).arg(run.err)));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(isRussianOnly(run.err), qPrintable(run.err));
        for (const QString &target : targets) {
            const QByteArray data = FixtureFiles::readIfAny(target);
            // A zip archive begins with "PK" and the CSV files with the UTF-8 byte-order mark, so
            // three bytes are enough to tell a new file from "old".
            if (replaced)
                QVERIFY2(data.startsWith(suffix == QLatin1String("xlsx") ? "PK" : "\xEF\xBB\xBF"), qPrintable(target));
            else
                QVERIFY2(data == "old", qPrintable(target + QStringLiteral(" was replaced")));
            if (mode >= 0)
                QVERIFY2(unixMode(target) == mode,
                         qPrintable(QStringLiteral("%1: %2").arg(target).arg(unixMode(target), 0, 8)));
        }
        // QDir::Hidden is needed to list names with a leading dot at all. One found here is a
        // temporary file left behind, after a success or a failure.
        const QStringList left =
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\.")));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }

    // Rows go to the writer as they are made: memory stays within the largest
    // extract's share and a constant whatever the table's size, and a part with
    // more rows than a sheet holds goes on on a further sheet.
    void largeTable_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("parcelsEach");
        // 1,048,600 rows in one file: 25 more than the first sheet holds.
        QTest::newRow("one extract") << 1 << kSheetRows + 25;
        // The division drops its remainder, so one is added: 10,487 parcels in each of 100 files
        // make 1,048,700 rows, 125 past the sheet. The table is about as large as in the other
        // row, but the largest extract is some hundred times smaller.
        QTest::newRow("a hundred extracts") << 100 << (kSheetRows + 25) / 100 + 1;
    }

    void largeTable()
    {
        if (!kMemoryMeasurable)
            QSKIP("the memory of a build with AddressSanitizer is not the program's");
        QFETCH(int, files);
        QFETCH(int, parcelsEach);
        QTemporaryDir dir(m_dir.filePath(QStringLiteral("large-XXXXXX")));
        QVERIFY(dir.isValid());
        // The extracts get a folder to themselves, as the whole folder is the tool's input while
        // outputs and error texts go beside it.
        const QString folder = dir.filePath(QStringLiteral("extracts"));
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < files; ++i)
            writeParcels(QDir(folder).filePath(QStringLiteral("%1.xml").arg(i, 3, 10, QLatin1Char('0'))), parcelsEach,
                         false);
        // The files differ in name only, with the same count of identical parcels, so the first is
        // as large as the largest.
        const qint64 largest = QFileInfo(QDir(folder).filePath(QStringLiteral("000.xml"))).size();
        const qint64 rows = qint64(files) * parcelsEach;

        // The reference: what the program and its libraries take for a table of one row.
        const MeasuredRun small = runMeasured({QStringLiteral("-o"), dir.filePath(QStringLiteral("small.xlsx")),
                                               m_dir.filePath(QStringLiteral("good/a.xml"))},
                                              dir.filePath(QStringLiteral("small.err")));
        QVERIFY2(small.finished && small.exitCode == 0, qPrintable(small.err));
        const QString output = dir.filePath(QStringLiteral("large.xlsx"));
        const MeasuredRun large =
            runMeasured({QStringLiteral("-o"), output, folder}, dir.filePath(QStringLiteral("large.err")));
        QVERIFY2(large.finished, qPrintable(large.err));
        // What parsing one extract takes (libxml2's tree of it), with room to spare.
        const qint64 allowed = small.peakBytes + 40 * largest + (64 << 20);
        // For the single extract of about 9 MB, 40 * largest is about 360 MB, so 424 MB are
        // allowed above the small run. For the hundred files of about 92 KB it is under 4 MB, so
        // nearly all of the allowance is the fixed 64 MB.
        QVERIFY2(large.peakBytes <= allowed,
                 qPrintable(QStringLiteral("peak %1 MB for %2 rows, allowed %3 MB (%4 MB for a small table, "
                                           "the largest extract %5 MB)")
                                .arg(large.peakBytes >> 20)
                                .arg(rows)
                                .arg(allowed >> 20)
                                .arg(small.peakBytes >> 20)
                                .arg(largest >> 20)));
        QVERIFY2(large.exitCode == 0, qPrintable(QStringLiteral("%1: %2").arg(large.exitCode).arg(large.err)));
        QVERIFY2(large.err.contains(QStringLiteral("продолжение на листе «Объекты (2)»")), qPrintable(large.err));
        const QString workbook = QString::fromUtf8(entryOf(output, QStringLiteral("xl/workbook.xml")));
        QVERIFY2(workbook.contains(QStringLiteral("name=\"Объекты (2)\"")), qPrintable(workbook));
        // The fifth sheet: the header and the rows the first one did not hold.
        const QByteArray rest = entryOf(output, QStringLiteral("xl/worksheets/sheet5.xml"));
        // Row numbers start again at 1 with the header. With 1,048,600 rows, 25 are carried over
        // and the last is row 26; with 1,048,700 it is row 126. The closing quote keeps 26 from
        // matching 260.
        const QByteArray lastRow = "<row r=\"" + QByteArray::number(rows - kSheetRows + 1) + "\"";
        QVERIFY2(rest.contains(lastRow), rest.left(2000).constData());
        // Tells something only after the check before it: an empty part would lack this row as
        // well.
        QVERIFY2(!rest.contains("<row r=\"" + QByteArray::number(rows - kSheetRows + 2) + "\""), "one row too many");
    }

    // Memory that runs out ends the tool with its message and status, not an abort.
    void outOfMemory()
    {
        if (!kMemoryMeasurable)
            QSKIP("a build with AddressSanitizer cannot start in a bounded address space");
        QTemporaryDir dir(m_dir.filePath(QStringLiteral("memory-XXXXXX")));
        QVERIFY(dir.isValid());
        // 240 MB of nothing, without taking the disk: reading it needs more than the cap.
        const QString huge = dir.filePath(QStringLiteral("huge.xml"));
        QFile file(huge);
        // The resize sets the length without writing data, so the content reads as zero bytes.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(240LL << 20));
        file.close();
        const QString output = dir.filePath(QStringLiteral("out.xlsx"));
        // An older table that has to survive the failed run unchanged.
        FixtureFiles::write(output, "old");
        ToolRun::Options options;
        options.childSetup = [] {
            const struct rlimit limit
            {
                // 134,217,728 bytes of address space against a file of 251,658,240, so the file
                // cannot be held in memory whole.
                128 << 20, 128 << 20
            };
            ::setrlimit(RLIMIT_AS, &limit);
        };
        const ToolRun run = ToolRun::run(kTool, {QStringLiteral("-o"), output, huge}, options);
        // A tool that was killed or aborted fails here, before its status is looked at.
        QVERIFY2(run.finished, qPrintable(QStringLiteral("the tool did not end by itself: %1").arg(run.err)));
        QVERIFY2(run.exitCode == 2, qPrintable(QStringLiteral("%1: %2").arg(run.exitCode).arg(run.err)));
        QVERIFY2(run.err.contains(QStringLiteral("Не хватило памяти")), qPrintable(run.err));
        QVERIFY2(isRussianOnly(run.err), qPrintable(run.err));
        QCOMPARE(FixtureFiles::readIfAny(output), QByteArray("old"));
        // The full listing, in the name order entryList uses by default: the input and the old
        // table, and no temporary file beside them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("huge.xml"), QStringLiteral("out.xlsx")}));
    }

private:
    // Removed with all its content when the test object is destroyed. The folders of single tests
    // are made inside it.
    QTemporaryDir m_dir;
};

// Starts a QCoreApplication only, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTableTool)
#include "tst_tabletool.moc"
