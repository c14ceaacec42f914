/*
 * Runs a group print from the main window against a private CUPS scheduler, whose socket is put in
 * CUPS_SERVER before the window exists so that the machine's own printers stay out of the result.
 */
#include "GuiTestMain.h"
#include "app/Application.h"
#include "LocalCupsServer.h"
#include "ModalAnswerer.h"
#include "ExtractFixture.h"

#include "app/APPMain.h"
#include "ui/browser/BrowserContext.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QMessageBox>

#include <unistd.h>

// With no printer at all, a group print stops before the first file and
// says why, instead of reporting success.
class NoPrinterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void groupPrintStopsWithAMessage();
};

void NoPrinterTest::groupPrintStopsWithAMessage()
{
    if (::geteuid() != 0)
        QSKIP("The private CUPS scheduler needs root.");
    LocalCupsServer cups;
    QVERIFY2(cups.start(QString()), qPrintable(cups.errorString()));
    qputenv("CUPS_SERVER", QFile::encodeName(cups.socketPath()));
    ExtractFixture files;
    files.extract(QStringLiteral("a.xml"), "№a");

    BrowserContext browsers(RenderSettings::fromEnvironment());
    TformMain window(browsers);
    window.show();
    ShellListView *list = window.fileList();
    QVERIFY(list->setAbsolutePath(files.path()));
    // The list may still be reading the folder here, and the row of a.xml can be looked up only
    // once it is there.
    QTRY_VERIFY2_WITH_TIMEOUT(!list->isLoading(), "the list did not finish reading the folder", 10000);
    list->selectionModel()->select(list->model()->index(list->model()->rowOf(QStringLiteral("a.xml")), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);

    ModalAnswerer answers;
    // Both answers are queued before the trigger, because trigger() runs its slots directly and a
    // modal box would hold it until answered.
    answers.enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Yes));
    answers.enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Ok));
    window.findChild<QAction *>(QStringLiteral("actGroupPrint"))->trigger();
    // The count is checked first, as at(1) below needs two entries.
    QCOMPARE(answers.seen().size(), 2);
    QVERIFY(answers.seen().at(1).contains(QStringLiteral("Не найден ни один принтер")));
    // Even after the Yes, no job reached the scheduler.
    QVERIFY(cups.jobDocuments().isEmpty());
}

NORVALIS_GUI_TEST_MAIN_OF(NoPrinterTest, Application)
#include "tst_noprinter.moc"
