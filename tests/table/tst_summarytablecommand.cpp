// The window's "Сводная таблица…" with the save dialog and the open question
// answered by the test: where it writes, what it opens, cancelling, failures.
#include "ModalAnswerer.h"
#include "OpenedUrls.h"
#include "app/table/SummaryTableCommand.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <QThreadPool>
#include <QUrl>

namespace {

// Comparing with the full size makes a partial write a failure as well.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Takes the first argument of the first signal recorded, so the spy must hold at least one: the
// cases check that finished() came before they call this.
SummaryTableCommand::Result resultOf(const QSignalSpy &spy)
{
    return spy.first().first().value<SummaryTableCommand::Result>();
}

} // namespace

// The cases share one folder and the static answers of SummaryTableCommand, which stay in force
// after a case ends. Those answers may refer to a case's local variables, so a case whose run gets
// as far as a question has to set its own answer first.
class TestSummaryTableCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registers the type so that QSignalSpy can keep the signal's argument as a QVariant, from
    // which resultOf() takes it back.
    void initTestCase() { qRegisterMetaType<SummaryTableCommand::Result>(); }

    void cleanupTestCase()
    {
        // Destroying the last capture puts the previous opener back; the empty answers let go of
        // the lambdas of cases that are over.
        m_opened.reset();
        SummaryTableCommand::setSaveAnswer({});
        SummaryTableCommand::setOpenAnswer({});
    }

    void init()
    {
        m_opened.reset(); // the last case's capture goes before this one takes its place
        // Assigning without the reset would build the new capture first: it would remember the old
        // one as the previous opener, and the old one's destructor would then put the opener
        // before it back, leaving the new capture unused.
        m_opened = std::make_unique<OpenedUrls>();
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("a.xml")),
                          "<KVZU><Parcels><Parcel CadastralNumber=\"1:1:1:1\"/></Parcels></KVZU>"));
        // The element is never closed, so this file cannot be read. writesAndOffersToOpen() counts
        // on it as its one failed file.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("broken.xml")), "<KVZU>"));
    }

    void writesAndOffersToOpen_data()
    {
        QTest::addColumn<QString>("answer"); // the file name given in the save dialog
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("opened"); // the file shown to the user, empty when none
        QTest::newRow("xlsx, opened") << "t1.xlsx" << true << "t1.xlsx";
        QTest::newRow("xlsx, not opened") << "t2.xlsx" << false << "";
        // Here the file opened is not the one named: the answer t3.csv has to lead to
        // t3_Объекты.csv.
        QTest::newRow("csv opens the objects' sheet") << "t3.csv" << true << "t3_Объекты.csv";
    }

    // Runs one good and one broken extract together: the broken one must be counted, both in the
    // result and in the open question, without keeping the table from being written.
    void writesAndOffersToOpen()
    {
        QFETCH(QString, answer);
        QFETCH(bool, open);
        QFETCH(QString, opened);
        QWidget window;
        SummaryTableCommand command(&window);
        QString suggested;
        SummaryTableCommand::setSaveAnswer([&](QWidget *, const QString &offered) {
            suggested = offered;
            return m_dir.filePath(answer);
        });
        // No real count is -1, so the comparison below also fails when the open question was never
        // asked.
        int failedSeen = -1;
        SummaryTableCommand::setOpenAnswer([&](QWidget *, const SummaryTableCommand::Result &result) {
            failedSeen = result.failedFiles;
            return open;
        });
        QSignalSpy finished(&command, &SummaryTableCommand::finished);
        command.run({m_dir.filePath(QStringLiteral("a.xml")), m_dir.filePath(QStringLiteral("broken.xml"))});
        // The signal may already have come during run(), and wait() would then wait for a second
        // one; the count is therefore checked first.
        QVERIFY2(finished.count() == 1 || finished.wait(60000), "the table was not done within a minute");
        const SummaryTableCommand::Result result = resultOf(finished);
        QVERIFY2(result.written, qPrintable(result.error));
        QCOMPARE(result.failedFiles, 1);
        QCOMPARE(failedSeen, 1);
        // The name offered lies in the folder of the selected files.
        QCOMPARE(suggested, m_dir.filePath(QStringLiteral("Сводная таблица.xlsx")));
        // Looks for the file that should be opened, or for the answer itself when none should be:
        // t3_Объекты.csv in the csv row, t2.xlsx in the second.
        QVERIFY(QFile::exists(m_dir.filePath(opened.isEmpty() ? answer : opened)));
        if (opened.isEmpty())
            QVERIFY(m_opened->urls().isEmpty());
        else
            QCOMPARE(m_opened->urls(), QList<QUrl>{QUrl::fromLocalFile(m_dir.filePath(opened))});
        QVERIFY(!command.isRunning());
    }

    // An empty path from the save dialog means it was cancelled. The checks follow run() without a
    // wait, so nothing may have been started by the time it returns.
    void cancelledSaveDialogDoesNothing()
    {
        QWidget window;
        SummaryTableCommand command(&window);
        SummaryTableCommand::setSaveAnswer([](QWidget *, const QString &) { return QString(); });
        QSignalSpy finished(&command, &SummaryTableCommand::finished);
        command.run({m_dir.path()});
        QVERIFY(!command.isRunning());
        QVERIFY(!command.progressDialog());
        QCOMPARE(finished.count(), 0);
    }

    // The progress dialog's "Отмена" stops the reading: nothing is written.
    void cancelStopsBeforeWriting()
    {
        QWidget window;
        SummaryTableCommand command(&window);
        const QString target = m_dir.filePath(QStringLiteral("cancelled.xlsx"));
        SummaryTableCommand::setSaveAnswer([&](QWidget *, const QString &) { return target; });
        bool asked = false;
        SummaryTableCommand::setOpenAnswer(
            [&](QWidget *, const SummaryTableCommand::Result &) { return asked = true; });
        // The pool's only thread waits until the cancel is in: the work cannot start before it.
        QThreadPool *pool = QThreadPool::globalInstance();
        // The global pool serves the whole process, so its size is remembered here and put back
        // after the run.
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore gate;
        // Holds the only thread until gate is released below, after the click.
        pool->start([&gate] { gate.acquire(); });
        QSignalSpy finished(&command, &SummaryTableCommand::finished);
        command.run({m_dir.path()});
        QVERIFY(command.isRunning());
        QProgressDialog *progress = command.progressDialog();
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Сводная таблица"));
        // Takes whichever button is found in the dialog; comparing its text makes sure it is the
        // cancel button.
        auto *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
        cancel->click();
        gate.release();
        QVERIFY2(finished.count() == 1 || finished.wait(60000), "the cancelled run did not end within a minute");
        pool->setMaxThreadCount(threads);
        // A cancelled run still emits finished(), with cancelled set, so the end can be waited for
        // like any other.
        QVERIFY(resultOf(finished).cancelled);
        QVERIFY(!QFile::exists(target));
        QVERIFY(!asked);
        QVERIFY(m_opened->urls().isEmpty());
    }

    // A table that cannot be written is said so in a message box; a file
    // protected from writing stays as it was.
    void writeFailureIsShown_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        // The other row's @ stands for the test's folder and is filled in by the case. This path
        // has none, so no file is prepared for it.
        QTest::newRow("missing folder") << "/nonexistent-folder/t.xlsx"
                                        << "Не удалось записать файл";
        QTest::newRow("read-only file") << "@/read-only.xlsx"
                                        << "защищён от записи";
    }

    void writeFailureIsShown()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        target.replace(QLatin1Char('@'), m_dir.path());
        const bool existing = target.startsWith(m_dir.path());
        if (existing) {
            QVERIFY(writeFile(target, "old"));
            // The protection comes after the writing, since the file could not be filled once it
            // is read-only.
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        QWidget window;
        SummaryTableCommand command(&window);
        SummaryTableCommand::setSaveAnswer([&](QWidget *, const QString &) { return target; });
        ModalAnswerer answerer;
        // Closes the expected message box; left open, it would wait for a user.
        answerer.enqueue(ModalAnswerer::accept());
        QSignalSpy finished(&command, &SummaryTableCommand::finished);
        command.run({m_dir.filePath(QStringLiteral("a.xml"))});
        QVERIFY2(finished.count() == 1 || finished.wait(60000), "the run did not end within a minute");
        QVERIFY(!resultOf(finished).written);
        // Nothing pending means that a modal window did appear and used up the queued answer.
        QCOMPARE(answerer.pending(), 0);
        // Only a part of the text is looked for, so the rest of the message may change. On a
        // failure everything seen is printed.
        QVERIFY2(answerer.seen().join(QLatin1Char('\n')).contains(message),
                 qPrintable(answerer.seen().join(QLatin1Char('\n'))));
        QVERIFY(m_opened->urls().isEmpty());
        if (existing) {
            // Reading the old bytes back shows that the failed run neither emptied nor replaced
            // the protected file.
            QFile old(target);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old"));
        }
    }

    void selectionKeepsExtractsAndFolders()
    {
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("a.xml.sig")), "signature"));
        const QStringList selection{
            m_dir.filePath(QStringLiteral("a.xml")), m_dir.filePath(QStringLiteral("a.xml.sig")),
            m_dir.filePath(QStringLiteral("D.ZIP")), m_dir.path(), m_dir.filePath(QStringLiteral("scan.pdf"))};
        // The order of the selection is kept. The signature goes although its name contains .xml,
        // and so does the PDF; D.ZIP stays despite its capitals and although no such file was
        // written here, and the folder stays as a folder.
        QCOMPARE(SummaryTableCommand::extractPaths(selection),
                 (QStringList{m_dir.filePath(QStringLiteral("a.xml")), m_dir.filePath(QStringLiteral("D.ZIP")),
                              m_dir.path()}));
    }

    void emptySelectionIsSaid_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::newRow("nothing") << QStringList();
        // A selection can hold paths and still leave nothing to read; it must then be treated like
        // an empty one.
        QTest::newRow("only a signature") << QStringList{QStringLiteral("/home/user/a.xml.sig")};
    }

    void emptySelectionIsSaid()
    {
        QFETCH(QStringList, selection);
        QWidget window;
        SummaryTableCommand command(&window);
        // Must stay false: the message has to come before the save dialog, not after the user has
        // picked a name.
        bool asked = false;
        SummaryTableCommand::setSaveAnswer([&](QWidget *, const QString &) {
            asked = true;
            return QString();
        });
        ModalAnswerer answerer;
        answerer.enqueue(ModalAnswerer::accept());
        // No signal is waited for, so the message box has to be shown and answered before run()
        // returns.
        command.run(selection);
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.seen().join(QLatin1Char('\n')).contains(QStringLiteral("Не выделено")));
        QVERIFY(!asked);
    }

private:
    // Lives through all the cases, so files written by one are still there for the next; the
    // targets have different names for that reason.
    QTemporaryDir m_dir;
    std::unique_ptr<OpenedUrls> m_opened;
};

// Creates the QApplication that the widgets above need. The moc file is included after it because
// a Q_OBJECT class declared in a .cpp has its meta-object code compiled along with it.
QTEST_MAIN(TestSummaryTableCommand)
#include "tst_summarytablecommand.moc"
