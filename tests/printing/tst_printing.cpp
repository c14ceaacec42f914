/*
 * Drives the main window's print, preview, page setup and group print commands under Qt Test and
 * checks the result: PDFs in the scheduler's queue, a PDF printed to a file, PDF bytes from the
 * document view and the text of the dialogs. The scheduler, the folder of extracts and the browser
 * context last for the whole run, while init() gives each test a new window and a new answerer.
 * Commands block in modal dialogs, so a test queues its answers before it triggers an action. The
 * queue grows from test to test, so a test notes the job count first and looks only at what was
 * added.
 */
#include "GuiTestMain.h"
#include "app/Application.h"
#include "TestTimeouts.h"
#include "LocalCupsServer.h"
#include "ModalAnswerer.h"
#include "PdfPages.h"
#include "ExtractFixture.h"
#include "LocalHttpServer.h"
#include "FixtureFiles.h"
#include "ZipFixture.h"

#include "app/APPMain.h"
#include "ui/print/PreviewPageView.h"
#include "ui/print/PrintPreviewDialog.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QAction>
#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QMessageBox>

#include <unistd.h>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QScreen>
#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

// Printing the shown extract and group printing, through a private CUPS
// scheduler whose queue keeps every job's document.
class PrintingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test; init() and cleanup() run around each test
    // function and again around each row of its _data() table.
    void initTestCase();
    void init();
    void cleanup();

    void printCommandsDoNothingWhileLoading();
    void printSendsTheExtractAsTextPdf();
    void cancelledPrintDialogPrintsNothing();
    void printToFileGivesTextPdf_data();
    void printToFileGivesTextPdf();
    void previewShowsTheRealPages();
    void previewSaysPagesAreBeingPrepared();
    void previewShowsPartsThenTheWholeDocument();
    void closingThePreviewWhilePreparingStopsTheWork();
    void closingTheSheetPreviewMidwayLeavesThePagePrintable();
    void previewNavigationFitsASmallScreen();
    void sheetFramePrintsAndTheScreenStays();
    void pageSetupAppliesToTheNextPrint();
    void forcedBreakBeforeTheFirstSheetPrintsNoBlankPage_data();
    void forcedBreakBeforeTheFirstSheetPrintsNoBlankPage();
    void groupPrintPrintsExistingFilesInListOrder_data();
    void groupPrintPrintsExistingFilesInListOrder();
    void closingTheWindowLetsAGroupPrintFinish_data();
    void closingTheWindowLetsAGroupPrintFinish();
    void groupPrintStopsAtAFileThatDoesNotLoad();
    void groupPrintSkipsUnreadableFilesAndNamesThem();
    void groupPrintWithNothingSelectedSaysSo();
    void groupPrintPrintsTheExtractsOfZips_data();
    void groupPrintPrintsTheExtractsOfZips();
    void groupPrintAnsweredNoPrintsNothing();
    void groupPageSetupOpensOnTheBlankPage();

private:
    // Gives null when no action has that object name. The tests use the result unchecked, so
    // renaming an action in the window means renaming it here too.
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    void showExtract(const QString &path);
    void showFolderAndSelect(const QStringList &names);
    // Taken before a command as the baseline: the new jobs are those from this index on.
    int jobsBefore() const { return int(m_cups.jobDocuments().size()); }
    QStringList jobTexts(int from) const;

    LocalCupsServer m_cups;
    ExtractFixture m_files;
    // Declared ahead of window, which is built on it, because members are destroyed in reverse
    // order and the window has to go first.
    BrowserContext m_browsers{RenderSettings::fromEnvironment()};
    std::unique_ptr<TformMain> window;
    std::unique_ptr<ModalAnswerer> answers;
};

// A skip or failure here keeps all the tests from running, so they can rely on a running scheduler
// and on a.xml to d.xml being in the folder.
void PrintingTest::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("The private CUPS scheduler needs root.");
    QVERIFY2(m_cups.start(), qPrintable(m_cups.errorString()));
    // CUPS client code reads its server from this variable, so it is set before init() makes the
    // first window; otherwise jobs would go to the machine's own scheduler.
    qputenv("CUPS_SERVER", QFile::encodeName(m_cups.socketPath()));
    // The name inside each extract follows its file name: a.xml holds "№a" and prints as "Выписка
    // №a". The tests tell by this text which file a job came from.
    for (const char *name : {"a", "b", "c", "d"})
        QVERIFY(!m_files.extract(QLatin1String(name) + QStringLiteral(".xml"), QByteArray("№") + name).isEmpty());
}

// Runs before each data row as well, so no selection, open document or queued answer carries over.
// Files in the fixture folder do carry over.
void PrintingTest::init()
{
    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    // The tests need a window that is really on the screen; a merely created one may not have been
    // laid out or drawn yet.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A file that does not load stops the group print soon, not after minutes.
    window->groupPrinter().setLoadTimeout(kDocumentTimeoutMs);
    answers = std::make_unique<ModalAnswerer>();
}

// Qt Test calls this after a failed test too, so the next one still starts afresh. The order is
// the reverse of init(): the answerer goes before the window.
void PrintingTest::cleanup()
{
    answers.reset();
    window.reset();
}

// Opens path in the document view and returns once it has loaded. A failed check leaves only this
// helper; the calling test runs on, already marked as failed.
void PrintingTest::showExtract(const QString &path)
{
    // Connected before the load starts. wait() counts only signals that arrive while it runs, so
    // this relies on documentComplete coming through the event loop and not from inside
    // OpenExtract().
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    window->OpenExtract(path);
    QVERIFY2(complete.wait(kDocumentTimeoutMs), qPrintable(QStringLiteral("the document view did not show ") + path));
    // The tests go on to trigger this action, and a disabled QAction ignores trigger() without a
    // word.
    QVERIFY(action("actPrint")->isEnabled());
}

// Shows the fixture folder in the file list and adds each name to the selection, in the order
// given. That order can differ from the order of the rows, which the group print tests use.
void PrintingTest::showFolderAndSelect(const QStringList &names)
{
    ShellListView *list = window->fileList();
    QVERIFY(list->setAbsolutePath(m_files.path()));
    QTRY_VERIFY2_WITH_TIMEOUT(!list->isLoading(), "the list did not finish reading the folder", kDiskTimeoutMs);
    for (const QString &name : names) {
        // Files written just before may reach the model late, so each name is waited for. The row
        // number is then asked for afresh, since rows can shift as the list changes.
        QTRY_VERIFY2_WITH_TIMEOUT(list->model()->rowOf(name) >= 0,
                                  qPrintable(QStringLiteral("the list does not show ") + name), kDiskTimeoutMs);
        const int row = list->model()->rowOf(name);
        // Select without Clear keeps the rows picked in earlier rounds.
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Returns the text of the jobs from index from on, in queue order. simplified() turns line breaks
// and runs of spaces into single spaces, so a phrase is found however the PDF text was split.
QStringList PrintingTest::jobTexts(int from) const
{
    QStringList texts;
    for (const QString &document : m_cups.jobDocuments().mid(from))
        texts.append(LocalCupsServer::pdfText(document).simplified());
    return texts;
}

void PrintingTest::printCommandsDoNothingWhileLoading()
{
    const int before = jobsBefore();
    // Enabled by hand: a disabled action would swallow trigger() and the test would pass without
    // reaching the commands' own check for a loading document.
    window->SetDocumentActionsEnabled(true);
    window->documentView()->Navigate(m_files.path() + QStringLiteral("/a.xml"));
    // Bait: a dialog that came up would use up this answer, so one still pending at the end shows
    // that none did.
    answers->enqueue(ModalAnswerer::accept());
    // The precondition of the test. Nothing since Navigate() has waited in the event loop, so the
    // load should still be under way here.
    QVERIFY(window->documentView()->ReadyState() != WebBrowser::Complete);
    // Each command has done all it does when trigger() returns: a dialog it
    // opened would have been answered by then.
    action("actPrint")->trigger();
    action("actPreview")->trigger();
    action("actPageSetup")->trigger();
    QCOMPARE(answers->pending(), 1); // no dialog came up
    QCOMPARE(jobsBefore(), before);
}

void PrintingTest::printSendsTheExtractAsTextPdf()
{
    showExtract(m_files.path() + QStringLiteral("/a.xml"));
    const int before = jobsBefore();
    answers->enqueue(ModalAnswerer::accept());
    action("actPrint")->trigger();
    // The scheduler takes the job in a process of its own, so it may arrive after trigger() has
    // returned.
    QVERIFY2(m_cups.waitForJobs(before + 1), "the scheduler did not receive the job");
    QCOMPARE(answers->seen().size(), 1);
    QVERIFY(answers->seen().first().contains(QStringLiteral("PrintDialog")));
    // The last document is the one just sent, as waitForJobs() has seen the queue grow past the
    // baseline.
    const QString text = LocalCupsServer::pdfText(m_cups.jobDocuments().last());
    QVERIFY2(text.contains(QStringLiteral("Выписка №a")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Кадастровый номер 77:01:0001001:1")));
}

void PrintingTest::cancelledPrintDialogPrintsNothing()
{
    showExtract(m_files.path() + QStringLiteral("/b.xml"));
    const int before = jobsBefore();
    answers->enqueue(ModalAnswerer::reject());
    action("actPrint")->trigger(); // returns once the dialog is closed
    // Shows that the dialog did come up and was rejected; without this, a command that did nothing
    // would pass too.
    QCOMPARE(answers->pending(), 0);
    QCOMPARE(jobsBefore(), before);
}

void PrintingTest::printToFileGivesTextPdf_data()
{
    QTest::addColumn<int>("from"); // the dialog's page range; 0 prints all pages
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pages"); // the sheets the file holds
    QTest::newRow("all pages") << 0 << 0 << QStringLiteral("1234");
    QTest::newRow("pages 2-3") << 2 << 3 << QStringLiteral("23");
    QTest::newRow("last page") << 4 << 4 << QStringLiteral("4");
    // The fixture has four sheets, so asking for 3 to 9 gives sheets 3 and 4 and no error.
    QTest::newRow("range past the end") << 3 << 9 << QStringLiteral("34");
}

// Prints through the dialog's file entry with the row's page range, then reads back which sheets
// the file holds.
void PrintingTest::printToFileGivesTextPdf()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pages);
    showExtract(m_files.sheets(QStringLiteral("sheets.xml")));
    const QString target = m_files.path() + QStringLiteral("/printed.pdf");
    // The rows share one target. A file left by the row before would satisfy the existence check
    // below even if nothing was written.
    QFile::remove(target);
    const int before = jobsBefore();
    // Set only when all the controls were found and filled in. It is checked after the command,
    // because a QVERIFY inside the answer would return from the lambda alone.
    bool chosen = false;
    answers->enqueue([&chosen, target, from, to](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        // These object names belong to Qt's own print dialog. If a Qt version names them
        // differently, the lookups give null and the test fails on chosen.
        auto *printers = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("printers")) : nullptr;
        auto *fileName = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("filename")) : nullptr;
        auto *range = dialog ? dialog->findChild<QRadioButton *>(QStringLiteral("printRange")) : nullptr;
        auto *first = dialog ? dialog->findChild<QSpinBox *>(QStringLiteral("from")) : nullptr;
        auto *last = dialog ? dialog->findChild<QSpinBox *>(QStringLiteral("to")) : nullptr;
        if (printers && fileName && range && first && last) {
            printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)" comes last
            fileName->setText(target);
            // A from of 0 leaves the dialog's own choice of pages alone, which prints them all.
            if (from > 0) {
                range->setChecked(true);
                // The end is set before the start. For 3 to 9, the end is already 9 when the start
                // becomes 3, so filling in the fields does not pass through a range that starts
                // after its end.
                last->setValue(to);
                first->setValue(from);
            }
            chosen = true;
        }
        // Accepted even when a control is missing, since trigger() does not return while the
        // dialog is open.
        if (dialog)
            dialog->accept();
    });
    action("actPrint")->trigger(); // returns once the file is written
    QVERIFY(chosen);
    QVERIFY2(QFileInfo::exists(target), qPrintable(target));
    const QString text = LocalCupsServer::pdfText(target);
    QString found;
    // Collects the number of each sheet whose heading is in the text. For pages 2-3 this gives
    // "23"; a missing sheet and one too many both make the strings differ.
    for (int sheet = 1; sheet <= 4; ++sheet) {
        if (text.contains(QStringLiteral("Лист %1").arg(sheet)))
            found += QString::number(sheet);
    }
    QCOMPARE(found, pages);
    // Printing to a file must leave the queue as it was.
    QCOMPARE(jobsBefore(), before);
}

void PrintingTest::previewShowsTheRealPages()
{
    showExtract(m_files.sheets(QStringLiteral("preview.xml")));
    QStringList steps; // the page the preview says after each move
    bool fits = false;
    answers->enqueue([&steps, &fits](QWidget *modal) {
        auto *preview = qobject_cast<PrintPreviewDialog *>(modal);
        if (!preview)
            return;
        // Measured here because the dialog exists only while the command runs; the results are
        // checked after it has returned.
        fits = preview->screen()->availableGeometry().contains(preview->frameGeometry());
        steps.append(preview->statusText());
        // Seven moves and the starting page make eight entries: 1, 2, 3, 4, 4, 3, 1, 1. Next on
        // the last page and previous on the first stay where they are.
        for (const char *move : {"previewNext", "previewNext", "previewLast", "previewNext", "previewPrevious",
                                 "previewFirst", "previewPrevious"}) {
            preview->findChild<QAction *>(QLatin1String(move))->trigger();
            steps.append(preview->statusText());
        }
        // Ends the modal dialog, which lets trigger() return.
        preview->reject();
    });
    action("actPreview")->trigger();
    QVERIFY(fits);
    QCOMPARE(steps, (QStringList{"Страница 1 из 4", "Страница 2 из 4", "Страница 3 из 4", "Страница 4 из 4",
                                 "Страница 4 из 4", "Страница 3 из 4", "Страница 1 из 4", "Страница 1 из 4"}));
}

void PrintingTest::previewSaysPagesAreBeingPrepared()
{
    // Holds what the status line said each time the page maker looked, first without a percentage
    // and then after progress(40).
    QStringList seen;
    // The maker runs inside the dialog's constructor, when the variable preview cannot be used
    // yet, so the dialog is looked up among the application's top-level widgets.
    const auto status = [&seen] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<PrintPreviewDialog *>(widget); dialog && dialog->isVisible())
                seen.append(dialog->statusText());
        }
    };
    PrintPreviewDialog preview(
        [&status](const PdfMaking &making) {
            status();
            making.progress(40);
            status();
            // An empty result stands for no document, which the status line reports as "Нет
            // страниц" once the constructor is done.
            return QByteArray();
        },
        [] {});
    QCOMPARE(seen, (QStringList{QStringLiteral("Подготовка страниц к просмотру…"),
                                QStringLiteral("Подготовка страниц к просмотру… 40 %")}));
    QCOMPARE(preview.statusText(), QStringLiteral("Нет страниц"));
}

namespace {

QByteArray pdfOfPages(int pages, Qt::GlobalColor shade)
{
    return PdfPages::filled(pages, shade);
}

// Finds a preview from inside its own page maker or from a timer, where the caller has no pointer
// to it. Gives null when none is visible.
PrintPreviewDialog *visiblePreview()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<PrintPreviewDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Waits until the pages in sight of view are drawn as rendered.
void waitForPagesDrawn(PreviewPageView *view)
{
    // Made before the state is asked for, so that no signal is lost between the two. If the pages
    // are already drawn there may be no further signal, and waiting for one would time out.
    QSignalSpy drawn(view, &PreviewPageView::pagesInViewDrawn);
    if (!view->arePagesInViewDrawn())
        QVERIFY2(drawn.wait(kDocumentTimeoutMs), "the preview did not draw the pages in sight");
}

// How dark the middle of the preview's view is, 0 (white) to 255 (black).
int darknessOfPreviewMiddle(PrintPreviewDialog *preview)
{
    PreviewPageView *view = preview->previewWidget();
    // With a single page in view, the middle of the viewport lies on a page and not in the gap
    // between two.
    view->showOnePage();
    waitForPagesDrawn(view);
    const QImage image = view->viewport()->grab().toImage();
    return 255 - qGray(image.pixel(image.rect().center()));
}

} // namespace

// The parts of a long document show as they are printed, marked as not final
// and with printing off; the whole document then takes their place on the
// page the user is on.
void PrintingTest::previewShowsPartsThenTheWholeDocument()
{
    // One look at the dialog while it prepares. The values are copied because the dialog has moved
    // on by the time they are checked.
    struct Seen
    {
        int pages;
        QString status;
        bool draft;
        bool printable;
        int darkness;
    };
    QList<Seen> seen;
    // Called from the page maker. It waits for drawing, which runs the event loop while the dialog
    // is still being constructed.
    const auto look = [&seen] {
        PrintPreviewDialog *preview = visiblePreview();
        if (!preview)
            return;
        seen.append({preview->pageCount(), preview->statusText(), !preview->draftText().isEmpty(),
                     preview->findChild<QAction *>(QStringLiteral("previewPrint"))->isEnabled(),
                     darknessOfPreviewMiddle(preview)});
    };
    PrintPreviewDialog preview(
        [&look](const PdfMaking &making) {
            // Parts are added up: two pages now and two more below make four. They are white and
            // the final document is black, so the colour in view tells which of the two is shown.
            making.partPrinted(pdfOfPages(2, Qt::white));
            look();
            // The user turns to page 2 during the preparation. The second look and the finished
            // preview must both still be there, as "Страница 2 из 4".
            visiblePreview()->findChild<QAction *>(QStringLiteral("previewNext"))->trigger();
            making.progress(50);
            making.partPrinted(pdfOfPages(2, Qt::white));
            look();
            return pdfOfPages(4, Qt::black);
        },
        [] {});
    // Guards the indexing below: look() adds nothing when it finds no visible preview.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].pages, 2);
    QCOMPARE(seen[0].status, QStringLiteral("Страница 1 из 2"));
    QCOMPARE(seen[1].pages, 4);
    QCOMPARE(seen[1].status, QStringLiteral("Страница 2 из 4"));
    for (const Seen &part : seen) {
        QVERIFY(part.draft);
        QVERIFY(!part.printable);
        // White paper measures near 0 and black near 255. The bounds of 64 here and 192 below
        // leave room for shading at the edges of either.
        QVERIFY2(part.darkness < 64, "the part's pages are not shown");
    }
    preview.show();
    QCOMPARE(preview.pageCount(), 4);
    QCOMPARE(preview.statusText(), QStringLiteral("Страница 2 из 4"));
    QCOMPARE(preview.draftText(), QString());
    QVERIFY(preview.findChild<QAction *>(QStringLiteral("previewPrint"))->isEnabled());
    // The finished document is black, so a white part page left in view would measure near 0.
    QVERIFY2(darknessOfPreviewMiddle(&preview) > 192, "the whole document did not replace the parts");
}

void PrintingTest::closingThePreviewWhilePreparingStopsTheWork()
{
    // Both flags start at the value that fails, so a page maker that is never called cannot pass
    // the test.
    bool stoppedAfterClose = false;
    bool stoppedBefore = true;
    PrintPreviewDialog preview(
        [&](const PdfMaking &making) {
            making.partPrinted(pdfOfPages(1, Qt::white));
            // Asked before the close as well, to show that it is the close that stops the work and
            // not the handing over of a part.
            stoppedBefore = making.isStopped();
            visiblePreview()->findChild<QAction *>(QStringLiteral("previewClose"))->trigger();
            stoppedAfterClose = making.isStopped();
            // A stopped maker has no document to give; closedWhilePreparing() below tells this
            // case from one that simply yielded no pages.
            return QByteArray();
        },
        [] {});
    QVERIFY(!stoppedBefore);
    QVERIFY(stoppedAfterClose);
    QVERIFY(preview.closedWhilePreparing());
    QVERIFY(!preview.isVisible());
}

// The real sheets: the preview shows the first part before the whole is
// made; closing it then stops the work, says nothing, and the page prints
// whole afterwards.
void PrintingTest::closingTheSheetPreviewMidwayLeavesThePagePrintable()
{
    showExtract(QDir::cleanPath(
        QStringLiteral(NORVALIS_TEST_DATA_DIR "/../../render/data/newformat/extract_about_property_land-rows.xml")));
    bool closed = false;
    QString draft;
    // With an interval of 0 the timer fires on each turn of the event loop, including the loops
    // run inside trigger(), which blocks while the pages are made. The closed flag keeps it from
    // closing twice.
    QTimer closer; // closes the preview once it shows the first printed part
    connect(&closer, &QTimer::timeout, this, [&closed, &draft] {
        if (PrintPreviewDialog *preview = visiblePreview(); preview && !closed && preview->pageCount() > 0) {
            closed = true;
            draft = preview->draftText();
            preview->findChild<QAction *>(QStringLiteral("previewClose"))->trigger();
        }
    });
    closer.start(0);
    // A preview or message that comes up after the close is seen and closed.
    answers->setStandingAnswer([](QWidget *modal) { modal->close(); });
    action("actPreview")->trigger(); // returns once the preview has closed
    closer.stop();
    QVERIFY2(closed, "the preview showed no pages while it prepared them");
    QVERIFY2(draft.contains(QStringLiteral("Листы ещё готовятся")), qPrintable(draft));
    QCOMPARE(answers->seen(), QStringList()); // no message, no modal preview
    QVERIFY(!visiblePreview());
    // Made from the same page straight after the break, so anything the stopped preview had left
    // behind in the page would show here.
    const QByteArray pdf = window->documentView()->renderPdf();
    QVERIFY2(!pdf.isEmpty(), qPrintable(window->documentView()->pdfError()));
    const QStringList pages = PdfPages::texts(pdf);
    QVERIFY(pages.size() > 1);
    // The last sheet states the total, which must equal the number of pages in the PDF; a print
    // cut short would not agree with itself.
    QVERIFY2(pages.last().contains(QStringLiteral("Всего листов выписки: %1").arg(pages.size())),
             qPrintable(pages.last()));
}

// A small screen gives the preview a narrow window; its page navigation
// stays in sight rather than behind the tool bar's overflow.
void PrintingTest::previewNavigationFitsASmallScreen()
{
    // On a wider screen the window could have room to spare and the checks below would prove
    // nothing, so the test fails rather than passing there.
    QVERIFY2(QGuiApplication::primaryScreen()->size().width() <= 800, "the test screen is wider than 800 pixels");
    PrintPreviewDialog preview([](const PdfMaking &) { return pdfOfPages(4, Qt::white); }, [] {});
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    for (const char *name : {"previewFirst", "previewPrevious", "previewNext", "previewLast"}) {
        QAction *move = preview.findChild<QAction *>(QLatin1String(name));
        QWidget *button = nullptr;
        // widgetForAction() gives null for a tool bar that does not hold the action, so the search
        // keeps the first button found.
        for (QToolBar *bar : preview.findChildren<QToolBar *>())
            button = button ? button : bar->widgetForAction(move);
        QVERIFY2(button && button->isVisible(), name);
        // A visible widget can still lie partly outside its window, so its rectangle is also
        // compared in the dialog's coordinates.
        QVERIFY2(preview.rect().contains(QRect(button->mapTo(&preview, QPoint()), button->size())), name);
    }
    QLabel *status = preview.findChild<QLabel *>(QStringLiteral("previewStatus"));
    QVERIFY(status->isVisible());
    QVERIFY(preview.rect().contains(QRect(status->mapTo(&preview, QPoint()), status->size())));
    QCOMPARE(status->text(), QStringLiteral("Страница 1 из 4"));
}

// Our templates' pages print as framed sheets; the page on the screen is the
// same document after printing as before, to the last attribute.
void PrintingTest::sheetFramePrintsAndTheScreenStays()
{
    // Opens a real extract of several sheets rather than a small fixture, so that sheet numbers
    // and totals have something to count.
    showExtract(QDir::cleanPath(
        QStringLiteral(NORVALIS_TEST_DATA_DIR "/../../render/data/newformat/extract_about_property_land-rows.xml")));
    WebBrowser *view = window->documentView();
    // Returns the page's current markup, or an empty string on timeout. The script's answer comes
    // later through the event loop; source and done are shared so that one arriving after the
    // timeout still writes to live memory.
    const auto pageSource = [view] {
        auto source = std::make_shared<QString>();
        auto done = std::make_shared<bool>(false);
        view->view()->page()->runJavaScript(QStringLiteral("document.documentElement.outerHTML"),
                                            QWebEngineScript::ApplicationWorld, [source, done](const QVariant &html) {
                                                *source = html.toString();
                                                *done = true;
                                            });
        return QTest::qWaitFor([done] { return *done; }, kDocumentTimeoutMs) ? *source : QString();
    };
    const QString before = pageSource();
    // Also catches a timeout: two empty strings would otherwise compare equal at the end of the
    // test.
    QVERIFY(before.contains(QStringLiteral("data-razdel")));

    const QByteArray pdf = view->renderPdf();
    QVERIFY2(!pdf.isEmpty(), qPrintable(view->pdfError()));
    const QStringList pages = PdfPages::texts(pdf);
    QVERIFY(pages.size() > 1);
    for (int page = 0; page < pages.size(); ++page) {
        const QString &text = pages[page];
        QVERIFY2(text.contains(QStringLiteral("Всего листов выписки: %1").arg(pages.size())), qPrintable(text));
        // The space after the number matters: without it, "Лист 1" would also be found in "Лист
        // 12".
        QVERIFY2(text.contains(QStringLiteral("Лист %1 ").arg(page + 1)), qPrintable(text));
    }
    QCOMPARE(pageSource(), before);
}

// The setup dialog and the print are two separate commands, so the chosen size has to be kept
// between them.
void PrintingTest::pageSetupAppliesToTheNextPrint()
{
    showExtract(m_files.path() + QStringLiteral("/c.xml"));
    QString chosen;
    answers->enqueue([&chosen](QWidget *modal) {
        auto *dialog = qobject_cast<QPageSetupDialog *>(modal);
        QComboBox *sizes = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("pageSizeCombo")) : nullptr;
        if (sizes) {
            // findText() gives -1 when there is no A5 entry. The combo box is then cleared, chosen
            // is empty and the check after the command fails.
            const int a5 = sizes->findText(QStringLiteral("A5"), Qt::MatchStartsWith);
            sizes->setCurrentIndex(a5);
            chosen = sizes->currentText();
        }
        if (dialog)
            dialog->accept();
    });
    action("actPageSetup")->trigger();
    QVERIFY2(chosen.startsWith(QStringLiteral("A5")), qPrintable(chosen));

    const int before = jobsBefore();
    answers->enqueue(ModalAnswerer::accept());
    action("actPrint")->trigger();
    QVERIFY2(m_cups.waitForJobs(before + 1), "the scheduler did not receive the job");
    const QString size = LocalCupsServer::pdfPageSize(m_cups.jobDocuments().last());
    // A5 is 420 × 595 points.
    const QStringList points = size.split(QStringLiteral(" x "));
    QCOMPARE(points.size(), 2);
    // 148 × 210 mm at 72 points per 25.4 mm is 419.5 × 595.3. The 2 points of slack allow for
    // sizes rounded to whole points.
    QVERIFY2(qAbs(points[0].toDouble() - 419.5) < 2 && qAbs(points[1].toDouble() - 595.3) < 2, qPrintable(size));
}

void PrintingTest::forcedBreakBeforeTheFirstSheetPrintsNoBlankPage_data()
{
    QTest::addColumn<QByteArray>("lead");   // the style of the block that holds the sheets
    QTest::addColumn<QByteArray>("before"); // what comes ahead of it, showing nothing
    const QByteArray always("page-break-before: always");
    // The control row: the same kind of blank block ahead of the sheets, with no break asked for.
    QTest::newRow("no break") << QByteArray() << QByteArray("<div>&#160;</div>");
    QTest::newRow("break first of all") << always << QByteArray();
    QTest::newRow("break after an empty line") << always << QByteArray("<br/>");
    QTest::newRow("break after a blank block")
        << QByteArray("break-before: page") << QByteArray("<div>&#160;</div><p></p>");
}

void PrintingTest::forcedBreakBeforeTheFirstSheetPrintsNoBlankPage()
{
    QFETCH(QByteArray, lead);
    QFETCH(QByteArray, before);
    showExtract(m_files.sheets(QStringLiteral("forced.xml"), lead, before));
    const QStringList pages = PdfPages::texts(window->documentView()->renderPdf());
    // The fixture has four sheets. A blank page before them would make five and move "Лист 1" off
    // the first page, which the next check looks at.
    QCOMPARE(pages.size(), 4);
    QVERIFY2(pages.first().contains(QStringLiteral("Лист 1")), qPrintable(pages.first()));
}

void PrintingTest::groupPrintPrintsExistingFilesInListOrder_data()
{
    QTest::addColumn<bool>("deleteWhileAsked"); // else before the command, once the list has followed
    QTest::addColumn<int>("counted");           // the number the confirmation names
    QTest::addColumn<QString>("summary");       // the message at the end
    // With the file gone before the command, the list has dropped its row, so only two files are
    // counted. In the other row three are counted, two are printed and the summary names the
    // third.
    QTest::newRow("deleted before the command") << false << 2 << QStringLiteral("Напечатано файлов: 2.");
    QTest::newRow("deleted while the confirmation is up")
        << true << 3
        << QStringLiteral("Напечатано файлов: 2.\r\nНе напечатаны (1):\r\nb2.xml: файл удалён или недоступен.");
}

void PrintingTest::groupPrintPrintsExistingFilesInListOrder()
{
    QFETCH(bool, deleteWhileAsked);
    QFETCH(int, counted);
    QFETCH(QString, summary);
    // Selected bottom-up; one file vanishes after the selection.
    const QString doomed = m_files.extract(QStringLiteral("b2.xml"), "№b2");
    // Selected as c, b2, a, while the jobs are expected as a, then c: the order of the list
    // decides, not that of the clicks.
    showFolderAndSelect({QStringLiteral("c.xml"), QStringLiteral("b2.xml"), QStringLiteral("a.xml")});
    QTRY_VERIFY2_WITH_TIMEOUT(action("actPrint")->isEnabled(), "the document view did not show the topmost file",
                              kDocumentTimeoutMs);
    // Kept to show at the end that the group print did not load its files into the document view.
    const QUrl shown = window->documentView()->documentUrl();
    if (!deleteWhileAsked) {
        QVERIFY(QFile::remove(doomed));
        // The list learns of the deletion from the file system with a delay. Without this wait the
        // command could still count the file.
        QTRY_VERIFY2_WITH_TIMEOUT(window->fileList()->model()->rowOf(QStringLiteral("b2.xml")) < 0,
                                  "the list did not follow the deletion of b2.xml", kDiskTimeoutMs);
    }
    const int before = jobsBefore();

    // Deletes the file after the command has counted it and before Yes is clicked, so it vanishes
    // between the count and the printing.
    answers->enqueue([deleteWhileAsked, doomed](QWidget *modal) {
        if (deleteWhileAsked)
            QFile::remove(doomed);
        ModalAnswerer::clickMessageBoxButton(QMessageBox::Yes)(modal);
    });
    answers->enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Ok));
    action("actGroupPrint")->trigger();
    QVERIFY(!QFileInfo::exists(doomed));
    QCOMPARE(answers->seen().size(), 2);
    QCOMPARE(answers->seen().at(0),
             QStringLiteral("QMessageBox: Количество файлов к печати: %1\r\nПродолжить?").arg(counted));
    QCOMPARE(answers->seen().at(1), QStringLiteral("QMessageBox: ") + summary);

    QVERIFY2(m_cups.waitForJobs(before + 2), "the scheduler did not receive two jobs");
    const QStringList texts = jobTexts(before);
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts.at(0).contains(QStringLiteral("Выписка №a")), qPrintable(texts.at(0)));
    QVERIFY2(texts.at(1).contains(QStringLiteral("Выписка №c")), qPrintable(texts.at(1)));
    // The document view and its commands are left alone.
    QCOMPARE(window->documentView()->documentUrl(), shown);
    QVERIFY(action("actPrint")->isEnabled());
}

// Each row picks the file whose loading triggers the close, so the window goes while different
// files are in hand.
void PrintingTest::closingTheWindowLetsAGroupPrintFinish_data()
{
    QTest::addColumn<QString>("closeWhen"); // the print browser has loaded this file
    QTest::newRow("closed while the first file prints") << QStringLiteral("a.xml");
    QTest::newRow("closed while the second file prints") << QStringLiteral("b.xml");
}

void PrintingTest::closingTheWindowLetsAGroupPrintFinish()
{
    QFETCH(QString, closeWhen);
    // Started as soon as the window shows: the print browser may still be
    // loading its first, blank page.
    showFolderAndSelect({QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("c.xml")});
    const int before = jobsBefore();
    bool closedByUser = false;
    // Queued, so the window closes from the event loop and not from within the browser's signal.
    // Loads of other pages, the blank one included, do not match closeWhen.
    connect(
        window->printBrowser(), &WebBrowser::documentComplete, window.get(),
        [&](const QUrl &url) {
            // The slash makes the whole file name match, not just its ending. The visibility check
            // keeps the window from being closed a second time.
            if (url.path().endsWith(QLatin1Char('/') + closeWhen) && window->isVisible()) {
                closedByUser = true;
                window->close();
            }
        },
        Qt::QueuedConnection);
    answers->enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Yes));
    // Queued in case the summary does appear, so that the test then fails on the count of dialogs
    // seen and does not hang in a message box.
    answers->enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Ok));
    // As in the program: the group print runs from the application's event
    // loop, and closing the last window tells the application to quit. Should
    // the print end without the window having been closed, the loop is ended
    // here and the checks below say so.
    QTimer::singleShot(0, window.get(), [this] {
        // Returns only when the whole group print is over, so a window still visible after it was
        // never closed by the handler above.
        action("actGroupPrint")->trigger();
        if (window->isVisible())
            window->close();
    });
    QCoreApplication::exec();
    QVERIFY2(closedByUser, qPrintable(QStringLiteral("the group print ended before the print browser showed %1; "
                                                     "dialogs seen: %2")
                                          .arg(closeWhen, answers->seen().join(QLatin1Char('|')))));
    QVERIFY(!window->isVisible());
    QVERIFY2(m_cups.waitForJobs(before + 3), "the scheduler did not receive three jobs");
    // waitForJobs() waits for at least the jobs asked for; this makes sure that none was printed
    // twice.
    QCOMPARE(jobsBefore(), before + 3);
    // The list was printed to its end; nobody is left to read the summary.
    QVERIFY2(answers->seen().size() == 1, qPrintable(answers->seen().join(QLatin1Char('|'))));
}

void PrintingTest::groupPrintStopsAtAFileThatDoesNotLoad()
{
    // The second file's stylesheet is on a server that never answers.
    LocalHttpServer site;
    QVERIFY(site.start());
    site.serve("/xsl/never.xsl", {}, 200, LocalHttpServer::neverAnswer);
    m_files.write(QStringLiteral("z-stuck.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                 "<?xml-stylesheet type=\"text/xsl\" href=\""
                                                     + site.url("/xsl/never.xsl") + "\"?>\n<Extract/>\n");
    showFolderAndSelect({QStringLiteral("a.xml"), QStringLiteral("z-stuck.xml")});
    // Replaces the longer limit from init(). The message is expected to name it, 2000 ms as "2
    // секунды", so the two have to change together.
    window->groupPrinter().setLoadTimeout(2000);
    const int before = jobsBefore();

    answers->enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Yes));
    answers->enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Ok));
    action("actGroupPrint")->trigger();
    QCOMPARE(answers->seen(), (QStringList{QStringLiteral("QMessageBox: Количество файлов к печати: 2\r\nПродолжить?"),
                                           QStringLiteral("QMessageBox: Файл «z-stuck.xml» не загрузился за 2 секунды; "
                                                          "групповая печать остановлена.")}));
    // a.xml comes before z-stuck.xml in the list, so its job was sent before the print stopped.
    const QStringList texts = jobTexts(before);
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.at(0).contains(QStringLiteral("Выписка №a")), qPrintable(texts.at(0)));
    // The folder is shared by the tests that follow, and opening this file elsewhere would wait
    // for a stylesheet from a server that ends with this test.
    QVERIFY(QFile::remove(m_files.path() + QStringLiteral("/z-stuck.xml")));
}

void PrintingTest::groupPrintSkipsUnreadableFilesAndNamesThem()
{
    // The elements are never closed, so the XML does not parse, though the file itself exists and
    // can be opened.
    m_files.write(QStringLiteral("broken.xml"), "<Extract><Name>№broken");
    showFolderAndSelect({QStringLiteral("a.xml"), QStringLiteral("broken.xml"), QStringLiteral("c.xml")});
    const int before = jobsBefore();
    answers->enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Yes));
    answers->enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Ok));
    action("actGroupPrint")->trigger();
    QCOMPARE(answers->seen().size(), 2);
    const QString summary = answers->seen().at(1);
    QVERIFY2(
        summary.startsWith(QStringLiteral("QMessageBox: Напечатано файлов: 2.\r\nНе напечатаны (1):\r\nbroken.xml: ")),
        qPrintable(summary));
    // The wording of the reason is left open: whatever follows the file name only has to be longer
    // than 10 characters.
    QVERIFY2(summary.section(QStringLiteral("broken.xml: "), 1).size() > 10, qPrintable(summary)); // a reason follows
    QVERIFY2(m_cups.waitForJobs(before + 2), "the scheduler did not receive two jobs");
    const QStringList texts = jobTexts(before);
    QCOMPARE(texts.size(), 2); // no error page among them
    QVERIFY2(texts.at(0).contains(QStringLiteral("Выписка №a")), qPrintable(texts.at(0)));
    QVERIFY2(texts.at(1).contains(QStringLiteral("Выписка №c")), qPrintable(texts.at(1)));
}

void PrintingTest::groupPrintWithNothingSelectedSaysSo()
{
    // A folder is selected, so the selection is not empty but holds no XML file, and the command
    // reports just that. mkpath() also succeeds when the folder is already there.
    QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("sub")));
    showFolderAndSelect({QStringLiteral("sub")});
    answers->enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::Ok));
    action("actGroupPrint")->trigger();
    QCOMPARE(answers->seen(), QStringList{QStringLiteral("QMessageBox: Не выделено ни одного XML-файла")});
}

void PrintingTest::groupPrintPrintsTheExtractsOfZips_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("messages"); // the modal boxes, in order
    QTest::addColumn<QStringList>("printed");  // "Выписка №…" of each job, in order
    // Templates whose %1 each row fills in: a.xml and the two extracts in p-pack.zip make 3 in the
    // question and 3 in the summary.
    const QString ask = QStringLiteral("QMessageBox: Количество файлов к печати: %1\r\nПродолжить?");
    const QString done = QStringLiteral("QMessageBox: Напечатано файлов: %1.");
    const QString skipped = QStringLiteral("QMessageBox: Не будут напечатаны:\r\nz-empty.zip: В архиве «z-empty.zip» "
                                           "нет выписок (файлов XML).");
    QTest::newRow("every extract of a ZIP, in order")
        << QStringList{"a.xml", "p-pack.zip"} << QStringList{ask.arg(3), done.arg(3)} << QStringList{"a", "e", "f"};
    QTest::newRow("a ZIP without extracts is told and passed over")
        << QStringList{"b.xml", "z-empty.zip"} << QStringList{skipped, ask.arg(1), done.arg(1)} << QStringList{"b"};
    // With nothing left to print, neither the question nor the summary may follow the notice.
    QTest::newRow("only a ZIP without extracts") << QStringList{"z-empty.zip"} << QStringList{skipped} << QStringList{};
}

void PrintingTest::groupPrintPrintsTheExtractsOfZips()
{
    QFETCH(QStringList, selection);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, printed);
    // The extracts name style.xsl without a folder, so the archive carries its own copy beside
    // them. As a file that is not an extract, it must not be counted either.
    const QByteArray style = FixtureFiles::read(m_files.path() + QStringLiteral("/style.xsl"));
    auto extract = [](const QByteArray &name) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"style.xsl\"?>\n"
               "<Extract><Name>"
               + name + "</Name></Extract>\n";
    };
    QVERIFY(ZipFixture::write(m_files.path() + QStringLiteral("/p-pack.zip"),
                              {ZipFixture::file("e.xml", extract("№e")), ZipFixture::file("style.xsl", style),
                               ZipFixture::file("f.xml", extract("№f"))}));
    QVERIFY(ZipFixture::write(m_files.path() + QStringLiteral("/z-empty.zip"), {ZipFixture::file("readme.txt", "-")}));
    showFolderAndSelect(selection);
    const int before = jobsBefore();
    // Answers are taken in the order they were queued, so they are derived from the expected
    // messages: Yes for the one that asks to go on, OK for the others.
    for (int i = 0; i < messages.size(); ++i)
        answers->enqueue(ModalAnswerer::clickMessageBoxButton(
            messages.at(i).contains(QStringLiteral("Продолжить")) ? QMessageBox::Yes : QMessageBox::Ok));
    action("actGroupPrint")->trigger();
    QCOMPARE(answers->seen(), messages);
    if (!printed.isEmpty())
        QVERIFY2(m_cups.waitForJobs(before + int(printed.size())), "the scheduler did not receive every job");
    const QStringList texts = jobTexts(before);
    // Has to hold before the loop below, which reads both lists by the same index.
    QCOMPARE(texts.size(), printed.size());
    for (int i = 0; i < printed.size(); ++i)
        QVERIFY2(texts.at(i).contains(QStringLiteral("Выписка №") + printed.at(i)), qPrintable(texts.at(i)));
}

void PrintingTest::groupPrintAnsweredNoPrintsNothing()
{
    showFolderAndSelect({QStringLiteral("a.xml")});
    const int before = jobsBefore();
    answers->enqueue(ModalAnswerer::clickMessageBoxButton(QMessageBox::No));
    action("actGroupPrint")->trigger(); // returns once the command is over
    // Only the question came up; a refused print ends without a summary.
    QCOMPARE(answers->seen().size(), 1);
    QCOMPARE(jobsBefore(), before);
}

// No extract is opened in this test: the page setup for group printing must work on the print
// browser while it has no file to show.
void PrintingTest::groupPageSetupOpensOnTheBlankPage()
{
    answers->enqueue(ModalAnswerer::reject());
    action("actGroupPrintPageSetup")->trigger();
    QCOMPARE(answers->seen().size(), 1);
    QVERIFY(answers->seen().first().contains(QStringLiteral("PageSetupDialog")));
}

// The test class is declared in a .cpp file, so its moc output is included at the end, where the
// class is already known.
NORVALIS_GUI_TEST_MAIN_OF(PrintingTest, Application)
#include "tst_printing.moc"
