/*
 * Checks the main window from the outside: menus and toolbar against expected captions, icons and
 * hints, the enabled state of commands, the splitters, the size column, saving on close, and the
 * summary table command. A new window is shown before each test and each data row, on one shared
 * browser context. Widgets and actions are found mostly by object name. Layout, folder reading and
 * page loading can finish later than the calls that start them, so those results are awaited with
 * timeouts; modal windows are answered by handlers queued before the action that opens them.
 */
#include "GuiTestMain.h"
#include "app/Application.h"
#include "TestTimeouts.h"
#include "ModalAnswerer.h"

#include "settings/APPConfig.h"
#include "app/APPMain.h"
#include "app/table/SummaryTableCommand.h"
#include "ui/widgets/ImageList.h"
#include "ui/widgets/QuickBar.h"
#include "app/search/SearchBox.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"
#include "core/profile/PrivateProfile.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"
#include "ui/shell/ShellTreeView.h"
#include "ui/widgets/CollapsibleSplitter.h"
#include "ui/widgets/CollapsibleSplitterHandle.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeView>

#include <memory>

// The main window as a user meets it: menus, toolbar, enabled states, splitters.
class MainWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void menusAndToolbarFollowTheDesign();
    void actionsCarryCaptionsHintsAndIcons_data();
    void actionsCarryCaptionsHintsAndIcons();
    void documentCommandsStartGreyed();
    void toolbarButtonStyles();
    void toolbarTooltipsAreHintsOnly_data();
    void toolbarTooltipsAreHintsOnly();
    void toolbarCanBeClosedButNotFloated();
    void menuBarCannotBeHidden();
    void pEventsIgnoresNonActionsAndRunsInOrder();
    void printBrowserStaysOutOfSight();
    void splitterHotZoneCollapsesAndRestores_data();
    void splitterHotZoneCollapsesAndRestores();
    void splitterDragResizesOnlyItsWidget_data();
    void splitterDragResizesOnlyItsWidget();
    void sizeColumnFitsItsTextAtTheDefaultSize();
    void iconsHaveAlpha();
    void closeSavesTheFolderAndTheNextStartRestoresIt();
    void enterThatClosedTheAboutWindowDoesNotSearch();
    void summaryTableOfTheShownFolder();

private:
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    BrowserContext m_browsers{RenderSettings::fromEnvironment()};
    std::unique_ptr<TformMain> window;
};

void MainWindowTest::init()
{
    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void MainWindowTest::cleanup()
{
    window.reset();
}

// Writes a separator as "|", so that one list comparison covers the captions, their order and the
// grouping between them.
static QStringList captionsOf(const QList<QAction *> &actions)
{
    QStringList captions;
    for (QAction *a : actions)
        captions << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return captions;
}

void MainWindowTest::menusAndToolbarFollowTheDesign()
{
    auto *menuBar = window->findChild<QMenuBar *>(QStringLiteral("bmMainBar"));
    QVERIFY(menuBar);
    QCOMPARE(menuBar, window->menuBar());
    // The menus of the summary table and of the shown document come after the original ones.
    QCOMPARE(captionsOf(menuBar->actions()), (QStringList{QStringLiteral("Печать"), QStringLiteral("?"),
                                                          QStringLiteral("Таблица"), QStringLiteral("Документ")}));
    auto *documentMenu = window->findChild<QMenu *>(QStringLiteral("bsiDocument"));
    QVERIFY(documentMenu);
    QCOMPARE(captionsOf(documentMenu->actions()),
             (QStringList{QStringLiteral("Найти…"), QStringLiteral("Найти далее"), QStringLiteral("Найти ранее"),
                          QStringLiteral("|"), QStringLiteral("Масштаб"), QStringLiteral("|"),
                          QStringLiteral("Сохранить как PDF…")}));
    auto *tableMenu = window->findChild<QMenu *>(QStringLiteral("bsiTable"));
    QVERIFY(tableMenu);
    QCOMPARE(captionsOf(tableMenu->actions()),
             (QStringList{QStringLiteral("Сводная таблица…"), QStringLiteral("Экспорт в ГИС…")}));

    auto *printMenu = window->findChild<QMenu *>(QStringLiteral("bsiPrint"));
    QVERIFY(printMenu);
    QCOMPARE(captionsOf(printMenu->actions()),
             (QStringList{QStringLiteral("Просмотр"), QStringLiteral("Печать"), QStringLiteral("Параметры страницы"),
                          QStringLiteral("|"), QStringLiteral("Групповая печать"),
                          QStringLiteral("Параметры страницы при групповой печати")}));
    auto *helpMenu = window->findChild<QMenu *>(QStringLiteral("bsiHelp"));
    QVERIFY(helpMenu);
    QCOMPARE(captionsOf(helpMenu->actions()), (QStringList{QStringLiteral("Помощь"), QStringLiteral("О программе")}));

    auto *toolbar = window->findChild<QToolBar *>(QStringLiteral("bmQuickBar"));
    QVERIFY(toolbar);
    QCOMPARE(toolbar->windowTitle(), QStringLiteral("Быстрое меню"));
    QCOMPARE(captionsOf(toolbar->actions()),
             (QStringList{QStringLiteral("Печать"), QStringLiteral("Просмотр"), QStringLiteral("Параметры страницы"),
                          QStringLiteral("|"), QStringLiteral("Групповая печать"),
                          QStringLiteral("Параметры страницы при групповой печати"), QStringLiteral("|"),
                          QStringLiteral("Заказать выписки из Росреестра")}));
    QVERIFY(!toolbar->actions().contains(action("actHelp")));
    QVERIFY(!toolbar->actions().contains(action("actAbout")));

    auto *pm = window->findChild<QMenu *>(QStringLiteral("pm"));
    QVERIFY(pm);
    // The one entry must carry a submenu: the next check goes through it to the four styles of the
    // list.
    QCOMPARE(captionsOf(pm->actions()), QStringList{QStringLiteral("Вид")});
    QCOMPARE(captionsOf(pm->actions().first()->menu()->actions()),
             (QStringList{QStringLiteral("Крупные значки"), QStringLiteral("Мелкие значки"), QStringLiteral("Список"),
                          QStringLiteral("Таблица")}));
}

void MainWindowTest::actionsCarryCaptionsHintsAndIcons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("icon");
    const QString groupSetup = QStringLiteral("Параметры страницы при групповой печати");
    QTest::newRow("print") << "actPrint"
                           << "Печать"
                           << "" << 1;
    QTest::newRow("preview") << "actPreview"
                             << "Просмотр"
                             << "Предварительный просмотр" << 2;
    QTest::newRow("page setup") << "actPageSetup"
                                << "Параметры страницы"
                                << "" << 3;
    QTest::newRow("group print") << "actGroupPrint"
                                 << "Групповая печать"
                                 << "" << 4;
    // The one command here whose hint repeats its caption. It shares image 3 with the ordinary
    // page setup.
    QTest::newRow("group page setup") << "actGroupPrintPageSetup" << groupSetup << groupSetup << 3;
    QTest::newRow("about") << "actAbout"
                           << "О программе"
                           << "" << 5;
    QTest::newRow("order") << "actOrderExtract"
                           << "Заказать выписки из Росреестра"
                           << "" << 6;
    QTest::newRow("help") << "actHelp"
                          << "Помощь"
                          << "" << 9;
}

void MainWindowTest::actionsCarryCaptionsHintsAndIcons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, icon);
    QAction *a = window->findChild<QAction *>(name);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->statusTip(), hint);
    QCOMPARE(a->property("imageIndex").toInt(), icon);
    // Printing and preview have the usual shortcuts (their keys are checked with the viewer's commands).
    const bool hasShortcut = name == QLatin1String("actPrint") || name == QLatin1String("actPreview");
    // Compared both ways: the two printing commands must have a shortcut and each of the others
    // must have none.
    QCOMPARE(!a->shortcut().isEmpty(), hasShortcut);
    QVERIFY(!a->icon().isNull());
}

void MainWindowTest::documentCommandsStartGreyed()
{
    // These three need a shown document, and no document has been opened in the new window.
    for (const char *name : {"actPrint", "actPreview", "actPageSetup"})
        QVERIFY2(!action(name)->isEnabled(), name);
    for (const char *name : {"actGroupPrint", "actGroupPrintPageSetup", "actAbout", "actOrderExtract", "actHelp"})
        QVERIFY2(action(name)->isEnabled(), name);
    auto *printButton = window->findChild<QToolButton *>(QStringLiteral("bbtnPrint"));
    QVERIFY(printButton);
    QVERIFY(!printButton->isEnabled());

    // Set by hand in place of a loaded document. The button is not touched itself: it follows the
    // enabled state of its action.
    window->SetDocumentActionsEnabled(true);
    QVERIFY(printButton->isEnabled());
    QVERIFY(action("actPageSetup")->isEnabled());
}

void MainWindowTest::toolbarButtonStyles()
{
    for (const char *name : {"bbtnPrint", "bbtnPreview", "bbtnPageSetup", "bbtnGroupPrint", "bbtnOrderExtract"}) {
        auto *button = window->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
    auto *groupSetup = window->findChild<QToolButton *>(QStringLiteral("bbtnGroupPrintPageSetup"));
    QVERIFY(groupSetup);
    // The one button without a caption beside its icon, so its tooltip has to carry the name of
    // the command.
    QCOMPARE(groupSetup->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(groupSetup->toolTip(), QStringLiteral("Параметры страницы при групповой печати"));
}

// Qt shows a button's caption as its tooltip when the action has none: a
// button whose action has no hint shows no tooltip, also once put back.
void MainWindowTest::toolbarTooltipsAreHintsOnly_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("putBack");
    QTest::addColumn<QString>("tooltip");
    const QString groupSetup = QStringLiteral("Параметры страницы при групповой печати");
    QTest::newRow("print") << "bbtnPrint"
                           << "actPrint" << false << "";
    QTest::newRow("preview") << "bbtnPreview"
                             << "actPreview" << false << "Предварительный просмотр";
    QTest::newRow("page setup") << "bbtnPageSetup"
                                << "actPageSetup" << false << "";
    QTest::newRow("group print") << "bbtnGroupPrint"
                                 << "actGroupPrint" << false << "";
    QTest::newRow("group page setup") << "bbtnGroupPrintPageSetup"
                                      << "actGroupPrintPageSetup" << false << groupSetup;
    QTest::newRow("order") << "bbtnOrderExtract"
                           << "actOrderExtract" << false << "";
    // The last two rows take the button off and put it back first, one without a hint and one
    // with, because the tooltip has to be right after that too.
    QTest::newRow("group print put back") << "bbtnGroupPrint"
                                          << "actGroupPrint" << true << "";
    QTest::newRow("preview put back") << "bbtnPreview"
                                      << "actPreview" << true << "Предварительный просмотр";
}

void MainWindowTest::toolbarTooltipsAreHintsOnly()
{
    QFETCH(QString, button);
    QFETCH(QString, action);
    QFETCH(bool, putBack);
    QFETCH(QString, tooltip);
    auto *toolbar = window->findChild<QuickBar *>(QStringLiteral("bmQuickBar"));
    QVERIFY(toolbar);
    if (putBack) {
        QAction *command = window->findChild<QAction *>(action);
        toolbar->setButtonShown(command, false);
        toolbar->setButtonShown(command, true);
    }
    window->SetDocumentActionsEnabled(true); // a change of the action updates its button
    // Found only after the button was put back: a pointer taken earlier could refer to a button
    // that the removal deleted.
    auto *toolButton = window->findChild<QToolButton *>(button);
    QVERIFY(toolButton);
    QToolTip::hideText();
    // The tooltip is shared by the whole application, so one left by an earlier row would
    // otherwise be read as the result of this one.
    QTRY_VERIFY2_WITH_TIMEOUT(!QToolTip::isVisible(), "an earlier tooltip did not go", 5000);

    const QPoint centre = toolButton->rect().center();
    // Sent straight to the button in place of a real hover, so there is no wake-up delay to wait
    // for. sendEvent returns once the event is handled, and the tooltip can be read at once.
    QHelpEvent help(QEvent::ToolTip, centre, toolButton->mapToGlobal(centre));
    QApplication::sendEvent(toolButton, &help);
    // No visible tooltip is turned into an empty string, which is what an empty tooltip column
    // stands for.
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tooltip);
    QToolTip::hideText();
}

void MainWindowTest::toolbarCanBeClosedButNotFloated()
{
    auto *toolbar = window->findChild<QToolBar *>(QStringLiteral("bmQuickBar"));
    QVERIFY(!toolbar->isFloatable());
    QCOMPARE(toolbar->allowedAreas(), Qt::AllToolBarAreas);

    // The caller owns the menu that createPopupMenu returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(window->createPopupMenu());
    QAction *close = menu->actions().value(0);
    QVERIFY(close && close->isCheckable() && close->isChecked());
    close->trigger();
    QVERIFY(!toolbar->isVisible());

    // Taking a button off and putting it back keeps the designed order.
    close->trigger();
    // The second entry is a submenu for showing and hiding single buttons; its entry 1 is the
    // preview.
    QMenu *buttons = menu->actions().value(1)->menu();
    QVERIFY(buttons);
    QAction *previewEntry = buttons->actions().value(1);
    QCOMPARE(previewEntry->text(), QStringLiteral("Просмотр"));
    previewEntry->setChecked(false);
    QVERIFY(!toolbar->actions().contains(action("actPreview")));
    previewEntry->setChecked(true);
    QCOMPARE(toolbar->actions().value(1), action("actPreview"));
    QVERIFY(window->findChild<QToolButton *>(QStringLiteral("bbtnPreview")));

    // A new window (a restart) has the designed toolbar again.
    toolbar->hide();
    // The popup acts on the old window's toolbar, so it goes before that window is replaced.
    menu.reset();
    // The new window is built before the assignment destroys the old one. The toolbar pointer is
    // dead from here on, so the bar is looked up again.
    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    QVERIFY(window->findChild<QToolBar *>(QStringLiteral("bmQuickBar"))->isVisible());
}

void MainWindowTest::menuBarCannotBeHidden()
{
    std::unique_ptr<QMenu> menu(window->createPopupMenu());
    for (QAction *entry : menu->actions())
        QVERIFY(entry->text() != QStringLiteral("Главное меню"));
    // With PreventContextMenu a right click on the bar is not handed on to the window, whose
    // toolbar menu would otherwise open there.
    QCOMPARE(window->menuBar()->contextMenuPolicy(), Qt::PreventContextMenu);
}

void MainWindowTest::pEventsIgnoresNonActionsAndRunsInOrder()
{
    QSignalSpy started(window.get(), &TformMain::operationStarted);
    // PEvents can be given an object that is no action. Such an object, or none at all, must start
    // no operation.
    window->PEvents(window.get());
    window->PEvents(nullptr);
    QCOMPARE(started.count(), 0);

    // The document commands do nothing while no document is complete.
    window->PEvents(action("actPageSetup"));
    window->PEvents(action("actPrint"));
    // Both actions are disabled at this point, yet the signal comes for each: calling PEvents
    // directly goes past the enabled state.
    QCOMPARE(started.count(), 2);
    QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("PageSetupDocument"));
    QCOMPARE(started.at(1).at(0).toString(), QStringLiteral("PrintDocument"));
}

void MainWindowTest::printBrowserStaysOutOfSight()
{
    auto *printBrowser = window->printBrowser();
    QCOMPARE(printBrowser->x(), -100);
    QCOMPARE(printBrowser->width(), 37);
    // -100 + 37 = -63, so even the right edge lies left of the window's visible area.
    QVERIFY(printBrowser->x() + printBrowser->width() < 0);
    window->resize(1200, 700);
    // The top edge sits 41 pixels above the bottom of the central widget and has to follow the
    // resize, which may reach it only after events are processed.
    QTRY_COMPARE(printBrowser->y(), window->centralWidget()->height() - 41);
    QCOMPARE(printBrowser->x(), -100);

    // Its document-complete leaves the document commands as they are.
    QTRY_COMPARE_WITH_TIMEOUT(printBrowser->ReadyState(), int(WebBrowser::Complete), kDocumentTimeoutMs);
    // The check counts only after the wait above: before that page completes, the command would be
    // disabled in any case.
    QVERIFY(!action("actPrint")->isEnabled());
}

static void addSplitterColumns()
{
    QTest::addColumn<QString>("handleName");
    QTest::addColumn<int>("widgetIndex"); // the widget the handle resizes
    QTest::addColumn<int>("otherIndex");  // the one that keeps its width
}

void MainWindowTest::splitterHotZoneCollapsesAndRestores_data()
{
    addSplitterColumns();
    // Index 0 is the folder tree, 1 the list panel and 2 the document view; the checks below use
    // the same numbers.
    QTest::newRow("folder tree") << "cxSplitter1" << 0 << 1;
    QTest::newRow("list panel") << "cxSplitter2" << 1 << 0;
}

// Folding a widget hands its width to the document view, which gives it back:
// the other widget never moves.
void MainWindowTest::splitterHotZoneCollapsesAndRestores()
{
    QFETCH(QString, handleName);
    QFETCH(int, widgetIndex);
    QFETCH(int, otherIndex);
    auto *splitter = window->findChild<CollapsibleSplitter *>();
    QVERIFY(splitter);
    auto *handle = window->findChild<CollapsibleSplitterHandle *>(handleName);
    QVERIFY(handle);
    const QList<int> before = splitter->sizes();
    QVERIFY(before.at(widgetIndex) > 0);

    QTest::mouseClick(handle, Qt::LeftButton, {}, handle->hotZone().center());
    QTRY_COMPARE(splitter->sizes().at(widgetIndex), 0);
    QCOMPARE(splitter->sizes().at(otherIndex), before.at(otherIndex));
    // What is folded goes to the document view. With widths 200, 300 and 444, folding the tree
    // gives 0, 300 and 644, and the second click must bring back exactly the first three.
    QCOMPARE(splitter->sizes().at(2), before.at(2) + before.at(widgetIndex));

    QTest::mouseClick(handle, Qt::LeftButton, {}, handle->hotZone().center());
    QTRY_COMPARE(splitter->sizes().at(widgetIndex), before.at(widgetIndex));
    QCOMPARE(splitter->sizes(), before);
}

void MainWindowTest::splitterDragResizesOnlyItsWidget_data()
{
    addSplitterColumns();
    QTest::addColumn<int>("distance");
    QTest::newRow("tree wider") << "cxSplitter1" << 0 << 1 << 40;
    QTest::newRow("tree narrower") << "cxSplitter1" << 0 << 1 << -40;
    // Far past the left edge, to reach the minimum width of 30 that the test expects.
    QTest::newRow("tree not below its minimum") << "cxSplitter1" << 0 << 1 << -1000;
    QTest::newRow("panel wider") << "cxSplitter2" << 1 << 0 << 40;
    QTest::newRow("panel narrower") << "cxSplitter2" << 1 << 0 << -40;
}

void MainWindowTest::splitterDragResizesOnlyItsWidget()
{
    QFETCH(QString, handleName);
    QFETCH(int, widgetIndex);
    QFETCH(int, otherIndex);
    QFETCH(int, distance);
    auto *splitter = window->findChild<CollapsibleSplitter *>();
    auto *handle = window->findChild<CollapsibleSplitterHandle *>(handleName);
    QVERIFY(splitter && handle);
    const QList<int> before = splitter->sizes();
    const QPoint grip(handle->width() / 2, 4); // above the hot zone
    QVERIFY(!handle->hotZone().contains(grip));

    // The handle moves under the pointer: each point is taken from where it is now.
    const QPoint start = handle->mapToGlobal(grip);
    // Turns a screen distance from the press into the handle's own coordinates at the moment of
    // the call. If the handle has already followed a first move of 20, at(40) lies just 20 to the
    // right of the grip, not 40.
    auto at = [handle, start](int dx) { return handle->mapFromGlobal(start + QPoint(dx, 0)); };
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, at(distance / 2));
    QTest::mouseMove(handle, at(distance));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(distance));

    // The expected width stops at 30: from 200, a drag by -1000 gives qMax(30, -800) = 30, and the
    // document view gains the 170 given up.
    const int width = qMax(30, before.at(widgetIndex) + distance);
    QTRY_COMPARE(splitter->sizes().at(widgetIndex), width);
    QCOMPARE(splitter->sizes().at(otherIndex), before.at(otherIndex));
    QCOMPARE(splitter->sizes().at(2), before.at(2) - (width - before.at(widgetIndex)));
}

// At the window's first size the sizes are whole and in sight.
void MainWindowTest::sizeColumnFitsItsTextAtTheDefaultSize()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Папка")));
    const QList<qint64> sizes{332 * 1024 - 100, 1234567, 987654321};
    for (int i = 0; i < sizes.size(); ++i) {
        QFile file(folder.filePath(QStringLiteral("выписка %1.xml").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize sets the length by itself, so the test has no content to write for the file of
        // almost 1 GB.
        QVERIFY(file.resize(sizes.at(i)));
    }
    ShellListView *list = window->fileList();
    QVERIFY(list->setAbsolutePath(folder.path()));
    // Four rows are the three files and the folder. The count is checked too, because a list that
    // has not begun to read is not loading either.
    QTRY_VERIFY2_WITH_TIMEOUT(!list->isLoading() && list->model()->rowCount() == 4, "the folder was not listed", 10000);

    QAbstractItemView *view = list->currentView();
    auto *table = qobject_cast<QTreeView *>(view);
    QVERIFY(table);
    QCOMPARE(window->size(), QSize(944, 476));
    const int column = ShellListModel::SizeColumn;
    const int width = table->columnWidth(column);
    const int wanted = view->sizeHintForColumn(column); // the widest text with its margins
    QVERIFY2(wanted <= width, qPrintable(QStringLiteral("%1 wanted, %2 given").arg(wanted).arg(width)));
    QVERIFY2(
        table->header()->sectionSizeHint(column) <= width,
        qPrintable(
            QStringLiteral("header: %1 wanted, %2 given").arg(table->header()->sectionSizeHint(column)).arg(width)));
    // In sight, not cut by the edge of the list.
    const int right = table->header()->sectionViewportPosition(column) + width;
    // The column's right edge is its position in the viewport plus its width: at 300 and 80 wide
    // it needs a viewport of at least 380.
    QVERIFY2(right <= table->viewport()->width(),
             qPrintable(
                 QStringLiteral("the column ends at %1 in a list %2 wide").arg(right).arg(table->viewport()->width())));
}

void MainWindowTest::iconsHaveAlpha()
{
    for (int i = 0; i < ImageList::Count; ++i) {
        const QImage image = ImageList::image(i);
        QCOMPARE(image.size(), QSize(16, 16));
        QVERIFY(image.hasAlphaChannel());
        // At least one of two opposite corners must let the background through, which an image
        // with a filled-in background would not.
        QVERIFY2(qAlpha(image.pixel(0, 0)) < 255 || qAlpha(image.pixel(15, 15)) < 255, qPrintable(QString::number(i)));
        // Counts the pixels with any alpha above zero, half-transparent ones included. More than
        // 20 of the 256 are needed, so an empty image fails.
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY2(opaque > 20, qPrintable(QString::number(i)));
    }
    QVERIFY(!ImageList::programIcon().availableSizes().isEmpty());
}

void MainWindowTest::closeSavesTheFolderAndTheNextStartRestoresIt()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Выписки 2024")));
    const QString shown = folder.filePath(QStringLiteral("Выписки 2024"));
    // A file with a capital extension in the temporary folder, which closing the window has to
    // delete. It is closed first, because a file held open like this cannot be removed on Windows.
    QFile leftover(GetTempFolder() + QStringLiteral("/old.XML"));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    QVERIFY(window->fileList()->setAbsolutePath(shown));
    // The tree may follow the list with a delay; the window is closed only once both agree on the
    // folder to be saved.
    QTRY_COMPARE_WITH_TIMEOUT(window->folderTree()->absolutePath(), shown, kDiskTimeoutMs);
    window->close();
    QVERIFY(!QFileInfo::exists(leftover.fileName()));
    QCOMPARE(PrivateProfile::readString(GetSettingsFile(), QStringLiteral("System"), QStringLiteral("LastDir"), {}),
             shown);

    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    // The list has the folder as soon as the window is shown, with no wait; the tree may take
    // longer to reach it.
    QCOMPARE(window->fileList()->absolutePath(), shown);
    QTRY_COMPARE_WITH_TIMEOUT(window->folderTree()->absolutePath(), shown, kDiskTimeoutMs);
}

// Enter goes down in the About window, which closes on the press, and comes
// up in the search box: no search and no "too short" message.
void MainWindowTest::enterThatClosedTheAboutWindowDoesNotSearch()
{
    auto *search = window->findChild<SearchBox *>(QStringLiteral("beSearch"));
    QVERIFY(search);
    search->setText(QStringLiteral("ка"));
    search->setFocus();
    ModalAnswerer answerer;
    // Only the press is sent, to the focused child or, without one, to the window itself. The
    // release is left for later, as when the user still holds the key down.
    answerer.enqueue(
        [](QWidget *about) { QTest::keyPress(about->focusWidget() ? about->focusWidget() : about, Qt::Key_Return); });
    answerer.enqueue(ModalAnswerer::accept()); // a message box, should one open
    action("actAbout")->trigger();
    QCOMPARE(answerer.seen(), QStringList{QStringLiteral("TformAbout")});

    // The search box gets a release whose press went elsewhere. A message box about the two
    // letters being too short would add a second entry to seen().
    QTest::keyRelease(search, Qt::Key_Return);
    QCOMPARE(answerer.seen(), QStringList{QStringLiteral("TformAbout")});
    QCOMPARE(search->text(), QStringLiteral("ка"));
}

// "Сводная таблица…" of the main menu without a selection: the extracts of the folder shown.
void MainWindowTest::summaryTableOfTheShownFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile extract(folder.filePath(QStringLiteral("a.xml")));
    QVERIFY(extract.open(QIODevice::WriteOnly));
    extract.write("<KVZU><Parcels><Parcel CadastralNumber=\"1:1:1:1\"/></Parcels></KVZU>");
    extract.close();
    QVERIFY(window->fileList()->setAbsolutePath(folder.path()));
    QTRY_COMPARE_WITH_TIMEOUT(window->folderTree()->absolutePath(), folder.path(), kDiskTimeoutMs);

    const QString target = folder.filePath(QStringLiteral("table.csv"));
    QString suggested;
    // Stands in for the save dialog and notes the name offered. The setter returns the answer used
    // before, which is kept to be put back.
    const auto previousSave = SummaryTableCommand::setSaveAnswer([&](QWidget *, const QString &offered) {
        suggested = offered;
        return target;
    });
    const auto previousOpen =
        SummaryTableCommand::setOpenAnswer([](QWidget *, const SummaryTableCommand::Result &) { return false; });
    QSignalSpy finished(window->summaryTable(), &SummaryTableCommand::finished);
    action("actSummaryTable")->trigger();
    // The signal may have come during the trigger already; wait() looks only for a further one and
    // would then run its full 60 seconds for nothing.
    const bool done = finished.count() == 1 || finished.wait(60000);
    // Put back before the next check that can leave the function: the save answer refers to local
    // variables that would be gone by then.
    SummaryTableCommand::setSaveAnswer(previousSave);
    SummaryTableCommand::setOpenAnswer(previousOpen);
    QVERIFY2(done, "the summary table was not done within a minute");
    // absoluteDir of the folder's own path is its parent: for /tmp/a the offer is made in /tmp,
    // beside the folder and not in it.
    QCOMPARE(suggested, QFileInfo(folder.path()).absoluteDir().filePath(QStringLiteral("Сводная таблица.xlsx")));
    // The chosen name is table.csv, and the objects are read from a file of their own, with
    // _Объекты put before the extension.
    QFile objects(folder.filePath(QStringLiteral("table_Объекты.csv")));
    QVERIFY(objects.open(QIODevice::ReadOnly));
    // The semicolons on both sides make this match a whole field, not part of a longer number.
    QVERIFY(QString::fromUtf8(objects.readAll()).contains(QStringLiteral(";1:1:1:1;")));
}

NORVALIS_GUI_TEST_MAIN_OF(MainWindowTest, Application)
#include "tst_mainwindow.moc"
