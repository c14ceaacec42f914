/*
 * Builds the main window for browsing folders of XML extracts and ZIP deliveries, and for viewing,
 * searching, printing and exporting them. The constructor creates the actions, the bars, the three
 * panes, the banner and an off-screen print browser, then FormCreate restores the last session's
 * folder and window state. A choice in the list goes through lvSelectItem to the document pane,
 * whose ready signal switches the document actions on or off. Toolbar and menu commands meet in
 * PEvents. On closing, FormClose clears temporary files and saves the settings, with failures told
 * in a box or on standard error.
 */
#include "app/APPMain.h"

#include "app/banner/BannerImage.h"
#include "core/AppError.h"
#include "ui/widgets/ErrorBox.h"
#include "app/printing/GroupPrinter.h"
#include "core/ExtractFile.h"
#include "ui/widgets/ImageList.h"
#include "ui/shell/ItemContextMenu.h"
#include "ui/widgets/QuickBar.h"
#include "app/search/SearchBox.h"
#include "app/search/SearchController.h"
#include "settings/APPConfig.h"
#include "settings/SignatureSettingsLoader.h"
#include "app/viewer/DocumentPane.h"
#include "app/viewer/DocumentZoom.h"
#include "app/viewer/FindBar.h"
#include "settings/WindowPlacement.h"
#include "engine/signature/SignatureChecker.h"
#include "settings/WorkingFolders.h"
#include "app/gis/GisExportCommand.h"
#include "app/table/SummaryTableCommand.h"
#include "app/viewer/ZipDeliveries.h"
#include "ui/print/PagePrinter.h"
#include "ui/print/PrintSpooler.h"
#include "ui/browser/WebBrowser.h"
#include "ui/shell/ShellBinding.h"
#include "ui/shell/ShellBreadcrumbEdit.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"
#include "ui/shell/ShellTreeView.h"
#include "ui/widgets/CollapsibleSplitter.h"
#include "app/info/APPAbout.h"
#include "app/info/APPHelp.h"
#include "app/info/APPOrder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QSaveFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStatusBar>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Design sizes in pixels at 96 dots per inch.
constexpr int kClientWidth = 944;
constexpr int kClientHeight = 476;
constexpr int kPathBarHeight = 24;
constexpr int kTreeWidth = 180;
constexpr int kPanelWidth = 270;
constexpr int kSplitterWidth = 8;
// Also the floor for the document pane when RestoreWindowState applies saved splitter sizes.
constexpr int kMinimumPaneWidth = 30;
constexpr int kSearchGap = 3;
constexpr int kBannerHeight = 64;
// In milliseconds, so the banner gets a tick every five seconds.
constexpr int kTimerInterval = 5000;
// The hidden print browser: 37 × 33, 41 pixels above the bottom edge, and
// moved left of the client area when the window is created.
constexpr int kPrintBrowserWidth = 37;
constexpr int kPrintBrowserHeight = 33;
constexpr int kPrintBrowserDesignX = 8;
// With the design height of 476 the browser's top is at 476 - 41 = 435. It is 33 high and so ends
// at 468, 8 pixels above the bottom edge.
constexpr int kPrintBrowserBottomGap = 41;
// At x = -100 a browser 37 wide ends at -63, wholly outside the client area, yet it still counts
// as a shown child and is not hidden.
constexpr int kPrintBrowserHiddenX = -100;

QFont windowFont()
{
    return QFont(QStringLiteral("Tahoma"), 8);
}

QFont shellFont()
{
    return QFont(QStringLiteral("Segoe UI"), 8);
}

// Runs a step of closing; an error it raises is written to standard error.
void runTellingStandardError(const std::function<void()> &operation)
{
    // Stays empty when the operation succeeds, which is how the end of the function knows there is
    // nothing to print. Exceptions of types other than the two caught below pass through to the
    // caller.
    QString message;
    try {
        operation();
    } catch (const AppError &error) {
        message = error.message();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    if (!message.isEmpty())
        std::fputs(QStringLiteral("Norvalis: %1\n").arg(message).toUtf8().constData(), stderr);
}

} // namespace

// The order of the steps matters. The actions come first because the menus and the quick bar take
// their pointers. The middle band comes before ShellBinding and createDocumentMenu, which use the
// tree, the list and the document view it creates. FormCreate comes last because it touches nearly
// all of these. A null signatures argument makes the window load a checker of its own.
TformMain::TformMain(BrowserContext &browsers, std::shared_ptr<const SignatureChecker> signatures, QWidget *parent)
    : QMainWindow(parent), m_browsers(browsers),
      m_signatures(signatures ? std::move(signatures) : loadSignatureChecker()),
      m_deliveries(std::make_shared<ZipDeliveries>(GetTempFolder()))
{
    setObjectName(QStringLiteral("formMain"));
    setWindowIcon(ImageList::programIcon());
    setFont(windowFont());

    createActions();
    createMenuBar();
    createQuickBar();
    createPopupMenuOfList();

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    breadCrumb = new ShellBreadcrumbEdit(client);
    breadCrumb->setObjectName(QStringLiteral("breadCrumb"));
    breadCrumb->setFixedHeight(kPathBarHeight);
    layout->addWidget(breadCrumb);
    layout->addWidget(createMiddleBand(), 1);
    // No pointer is kept: the window owns the binding as its parent and deletes it along with its
    // other children.
    new ShellBinding(tv, lv, breadCrumb, this);
    connect(tv, &ShellTreeView::changed, this, &TformMain::tvChange);
    connect(tv, &ShellTreeView::contextMenuWanted, this, &TformMain::tvContextMenu);
    createBanner();
    layout->addWidget(imgBanner);
    setCentralWidget(client);
    createDocumentMenu();
    // Files dropped on the document land on the window, not in the view.
    wb->view()->setAcceptDrops(false);
    setAcceptDrops(true);

    // A child of the client area but in no layout, so nothing but this code positions it. The
    // event filter below moves it when the client area is resized.
    wbPrint = new WebBrowser(m_browsers, client);
    wbPrint->setObjectName(QStringLiteral("wbPrint"));
    // The group printer works through this browser, so a group print leaves the document in the
    // viewer alone.
    m_groupPrint.setBrowser(wbPrint);
    wbPrint->setGeometry(kPrintBrowserDesignX, kClientHeight - kPrintBrowserBottomGap, kPrintBrowserWidth,
                         kPrintBrowserHeight);
    // The client area is a plain QWidget with no resize handler of its own, so the window watches
    // its events to keep the print browser at the bottom.
    client->installEventFilter(this);

    tmr = new QTimer(this);
    tmr->setObjectName(QStringLiteral("tmr"));
    tmr->setInterval(kTimerInterval);
    connect(tmr, &QTimer::timeout, this, &TformMain::tmrTimer);
    // The first tick can come only once the event loop runs, so the widgets below are complete by
    // then.
    tmr->start();

    setFocusOrder();
    resize(kClientWidth, kClientHeight);
    // Runs after resize() so that a saved geometry replaces the design size instead of being
    // overwritten by it.
    FormCreate();
}

// Needed besides the call in FormClose, which leaves the unpacked extracts in place while a group
// print is still running. The child widgets still exist here, since QObject deletes them after
// this body.
TformMain::~TformMain()
{
    m_deliveries->removeAll();
}

// Creates an action owned by the list object al and routes its trigger to PEvents, which
// recognises it by pointer. An action created here therefore does nothing until it also has a row
// in the table of PEvents.
QAction *TformMain::createAction(const QString &name, const QString &caption, const QString &hint, int imageIndex)
{
    auto *action = new QAction(ImageList::icon(imageIndex), caption, al);
    action->setObjectName(name);
    action->setProperty("imageIndex", imageIndex);
    action->setIconVisibleInMenu(true);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    // Qt does not support exceptions that leave a slot, so the guard has to enclose the whole
    // command.
    connect(action, &QAction::triggered, this, [this, action] { ErrorBox::guard([&] { PEvents(action); }, this); });
    return action;
}

void TformMain::createActions()
{
    // The parent of the actions created by createAction, so it must exist before the first of
    // those calls.
    al = new QObject(this);
    al->setObjectName(QStringLiteral("al"));
    const QString previewHint = QStringLiteral("Предварительный просмотр");
    const QString groupSetupHint = QStringLiteral("Параметры страницы при групповой печати");
    actPrint = createAction(QStringLiteral("actPrint"), QStringLiteral("Печать"), {}, ImageList::Printer);
    actPreview =
        createAction(QStringLiteral("actPreview"), QStringLiteral("Просмотр"), previewHint, ImageList::Preview);
    actPageSetup =
        createAction(QStringLiteral("actPageSetup"), QStringLiteral("Параметры страницы"), {}, ImageList::PageSetup);
    actGroupPrint =
        createAction(QStringLiteral("actGroupPrint"), QStringLiteral("Групповая печать"), {}, ImageList::GroupPrint);
    actGroupPrintPageSetup =
        createAction(QStringLiteral("actGroupPrintPageSetup"), groupSetupHint, groupSetupHint, ImageList::PageSetup);
    actAbout = createAction(QStringLiteral("actAbout"), QStringLiteral("О программе"), {}, ImageList::About);
    actOrderExtract = createAction(QStringLiteral("actOrderExtract"), QStringLiteral("Заказать выписки из Росреестра"),
                                   {}, ImageList::OrderExtract);
    actHelp = createAction(QStringLiteral("actHelp"), QStringLiteral("Помощь"), {}, ImageList::Help);
    actPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    actPreview->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // Added to the window itself so that their shortcuts do not depend on the menu or toolbar that
    // shows them.
    for (QAction *action : {actPrint, actPreview})
        addAction(action);
}

void TformMain::createMenuBar()
{
    bmMainBar = menuBar();
    bmMainBar->setObjectName(QStringLiteral("bmMainBar"));
    bmMainBar->setWindowTitle(QStringLiteral("Главное меню"));
    bmMainBar->setFont(QGuiApplication::font());
    // With this policy a right click on the menu bar is not handed on to the main window, which
    // would otherwise open the menu from createPopupMenu there.
    bmMainBar->setContextMenuPolicy(Qt::PreventContextMenu);

    bsiPrint = bmMainBar->addMenu(QStringLiteral("Печать"));
    bsiPrint->setObjectName(QStringLiteral("bsiPrint"));
    bsiPrint->addAction(actPreview);
    bsiPrint->addAction(actPrint);
    bsiPrint->addAction(actPageSetup);
    bsiPrint->addSeparator();
    bsiPrint->addAction(actGroupPrint);
    bsiPrint->addAction(actGroupPrintPageSetup);

    bsiHelp = bmMainBar->addMenu(QStringLiteral("?"));
    bsiHelp->setObjectName(QStringLiteral("bsiHelp"));
    bsiHelp->addAction(actHelp);
    bsiHelp->addAction(actAbout);

    // After the original menus, which keep their items and order.
    m_summaryTable = new SummaryTableCommand(this);
    bsiTable = bmMainBar->addMenu(QStringLiteral("Таблица"));
    bsiTable->setObjectName(QStringLiteral("bsiTable"));
    // Summary table and GIS export are connected directly to their commands. They do not pass
    // through PEvents and so do not emit operationStarted.
    actSummaryTable = bsiTable->addAction(QStringLiteral("Сводная таблица…"));
    actSummaryTable->setObjectName(QStringLiteral("actSummaryTable"));
    actSummaryTable->setStatusTip(
        QStringLiteral("Объекты, права и ограничения выделенных выписок (или всех выписок папки) в одной таблице"));
    connect(actSummaryTable, &QAction::triggered, this, &TformMain::SummaryTableOfSelection);
    // The selected files and folders of the list, or else the folder it shows.
    auto *gisExport = new GisExportCommand(this);
    QAction *actGisExport = bsiTable->addAction(QStringLiteral("Экспорт в ГИС…"));
    actGisExport->setObjectName(QStringLiteral("actGisExport"));
    connect(actGisExport, &QAction::triggered, gisExport, [this, gisExport] {
        gisExport->run(lv->SelectedFilePaths().isEmpty() ? QStringList{lv->absolutePath()} : lv->SelectedFilePaths());
    });
}

// Find, zoom and PDF of the shown document, after the other menus.
void TformMain::createDocumentMenu()
{
    // Needs wb, so this menu cannot be built in createMenuBar, which runs before the document pane
    // exists.
    m_zoom = new DocumentZoom(wb, this);
    FindBar *findBar = docPane->findBar();
    bsiDocument = bmMainBar->addMenu(QStringLiteral("Документ"));
    bsiDocument->setObjectName(QStringLiteral("bsiDocument"));
    // Makes one menu entry with its object name, shortcut and guarded handler. The connected
    // lambda keeps its own copy of run, because the reference passed in is gone by the time the
    // user triggers the action.
    const auto add = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &keys,
                            const std::function<void()> &run) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        // Shortcuts work wherever the focus is in the window, the page included.
        addAction(action);
        connect(action, &QAction::triggered, this, [this, run] { ErrorBox::guard(run, this); });
        return action;
    };
    actFind = add(bsiDocument, "actFind", QStringLiteral("Найти…"), QKeySequence(Qt::CTRL | Qt::Key_F),
                  [findBar] { findBar->open(); });
    add(bsiDocument, "actFindNext", QStringLiteral("Найти далее"), QKeySequence(Qt::Key_F3),
        [findBar] { findBar->findNext(); });
    add(bsiDocument, "actFindPrevious", QStringLiteral("Найти ранее"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
        [findBar] { findBar->findPrevious(); });
    bsiDocument->addSeparator();
    QMenu *zoom = bsiDocument->addMenu(QStringLiteral("Масштаб"));
    zoom->menuAction()->setObjectName(QStringLiteral("bsiZoom"));
    add(zoom, "actZoomIn", QStringLiteral("Увеличить"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
        [this] { m_zoom->zoomIn(); });
    add(zoom, "actZoomOut", QStringLiteral("Уменьшить"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
        [this] { m_zoom->zoomOut(); });
    add(zoom, "actZoomReset", QStringLiteral("Обычный размер (100 %)"), QKeySequence(Qt::CTRL | Qt::Key_0),
        [this] { m_zoom->reset(); });
    QAction *fit = add(zoom, "actZoomFit", QStringLiteral("По ширине окна"), {}, [this] { m_zoom->fitToWidth(); });
    fit->setCheckable(true);
    // Keeps the check mark right when the fitting mode changes by another route than this entry.
    connect(m_zoom, &DocumentZoom::fittingWidthChanged, fit, &QAction::setChecked);
    // Qt toggles a checkable action before it emits triggered, and slots run in the order they
    // were connected. So fitToWidth() runs first, then this line replaces the toggled mark with
    // the real state. Choosing the entry while fitting is already on first clears the mark, and
    // this line sets it again if fitting is still on.
    connect(fit, &QAction::triggered, this, [this, fit] { fit->setChecked(m_zoom->isFittingWidth()); });
    // Ctrl+= is Ctrl++ without Shift on most keyboards.
    auto *zoomInToo = new QAction(this);
    zoomInToo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    addAction(zoomInToo);
    connect(zoomInToo, &QAction::triggered, m_zoom, &DocumentZoom::zoomIn);
    // The new percentage stays in the status bar for 3 seconds.
    connect(m_zoom, &DocumentZoom::changed, this,
            [this](int percent) { statusBar()->showMessage(QStringLiteral("Масштаб: %1 %").arg(percent), 3000); });
    bsiDocument->addSeparator();
    actSavePdf =
        add(bsiDocument, "actSavePdf", QStringLiteral("Сохранить как PDF…"), {}, [this] { SaveDocumentPdfAs(); });
    // Offers the same two actions in the view's context menu. It has to follow their creation
    // above, as the pointers are read here.
    wb->addContextActions({actFind, actSavePdf});
}

void TformMain::createQuickBar()
{
    bmQuickBar = new QuickBar(QStringLiteral("Быстрое меню"), this);
    bmQuickBar->setObjectName(QStringLiteral("bmQuickBar"));
    bmQuickBar->setFont(QGuiApplication::font());
    // The buttons share the QAction objects of the menus, so enabling or disabling an action shows
    // in both places.
    bmQuickBar->addDesignedButton(actPrint, QStringLiteral("bbtnPrint"));
    bmQuickBar->addDesignedButton(actPreview, QStringLiteral("bbtnPreview"));
    bmQuickBar->addDesignedButton(actPageSetup, QStringLiteral("bbtnPageSetup"));
    bmQuickBar->addDesignedSeparator();
    bmQuickBar->addDesignedButton(actGroupPrint, QStringLiteral("bbtnGroupPrint"));
    bmQuickBar->addDesignedButton(actGroupPrintPageSetup, QStringLiteral("bbtnGroupPrintPageSetup"),
                                  Qt::ToolButtonIconOnly);
    bmQuickBar->addDesignedSeparator();
    bmQuickBar->addDesignedButton(actOrderExtract, QStringLiteral("bbtnOrderExtract"));
    addToolBar(Qt::TopToolBarArea, bmQuickBar);
}

// Overrides the QMainWindow hook that supplies the context menu of the bars. A new menu is built
// for each call and, by Qt's contract, belongs to the caller.
QMenu *TformMain::createPopupMenu()
{
    // The bars' context menu: only the toolbar can be closed and customised.
    auto *menu = new QMenu(this);
    // This action belongs to the toolbar and outlives the menu, so it is only added and not given
    // a new parent.
    QAction *toggle = bmQuickBar->toggleViewAction();
    toggle->setText(bmQuickBar->windowTitle());
    menu->addAction(toggle);
    QMenu *buttons = menu->addMenu(QStringLiteral("Кнопки"));
    // A hidden bar has no buttons worth customising, so the submenu is greyed until the bar is
    // shown again.
    buttons->setEnabled(bmQuickBar->isVisible());
    for (QAction *entry : bmQuickBar->customizeActions()) {
        // Makes the submenu the owner, so these entries are deleted together with the menu they
        // were made for.
        entry->setParent(buttons);
        buttons->addAction(entry);
    }
    return menu;
}

// Builds the menu that lvContextMenu opens when nothing is selected. Its entries change only the
// view style of the list.
void TformMain::createPopupMenuOfList()
{
    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    QMenu *view = pm->addMenu(QStringLiteral("Вид"));
    view->menuAction()->setObjectName(QStringLiteral("N1"));
    // One row per view style: object name, caption and the member function to connect. A further
    // style needs a row here and a handler with the same signature.
    const struct
    {
        const char *name;
        QString caption;
        void (TformMain::*handler)();
    } items[] = {
        {"N2", QStringLiteral("Крупные значки"), &TformMain::N2Click},
        {"N3", QStringLiteral("Мелкие значки"), &TformMain::N3Click},
        {"N4", QStringLiteral("Список"), &TformMain::N4Click},
        {"N5", QStringLiteral("Таблица"), &TformMain::N5Click},
    };
    for (const auto &item : items) {
        QAction *action = view->addAction(item.caption);
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, item.handler);
    }
}

// Lays the tree, the list panel and the document pane side by side. The order of the addWidget
// calls fixes the indexes used elsewhere: 0 is the tree, 1 the panel, 2 the document.
// SaveWindowState and RestoreWindowState rely on the same order.
QWidget *TformMain::createMiddleBand()
{
    middleBand = new CollapsibleSplitter(this);
    middleBand->setObjectName(QStringLiteral("middleBand"));
    middleBand->setHandleWidth(kSplitterWidth);

    tv = new ShellTreeView(middleBand);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setFont(shellFont());
    tv->setMinimumWidth(kMinimumPaneWidth);

    middleBand->addWidget(tv);
    middleBand->addWidget(createListPanel());
    middleBand->addWidget(createDocumentPane());
    // QSplitter numbers a handle after the pane to its right, so handle 1 lies between tree and
    // panel and handle 2 between panel and document. Handle 0 exists but is never visible.
    middleBand->handle(1)->setObjectName(QStringLiteral("cxSplitter1"));
    middleBand->handle(2)->setObjectName(QStringLiteral("cxSplitter2"));
    // The document view fills the rest: the splitters resize only the tree and the panel.
    middleBand->setFillIndex(2);
    middleBand->setStretchFactor(2, 1);
    // With the design sizes this is 944 - 180 - 270 - 2 * 8 = 478 pixels for the document.
    const int viewWidth = kClientWidth - kTreeWidth - kPanelWidth - 2 * kSplitterWidth;
    middleBand->setSizes({kTreeWidth, kPanelWidth, viewWidth});
    return middleBand;
}

// Requires middleBand, which becomes the parent of the panel. Sets pnl, beSearch, lv and m_search
// as a side effect and returns the panel for the splitter.
QWidget *TformMain::createListPanel()
{
    pnl = new QWidget(middleBand);
    pnl->setObjectName(QStringLiteral("pnl"));
    pnl->setMinimumWidth(kMinimumPaneWidth);
    auto *layout = new QVBoxLayout(pnl);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSearchGap);

    beSearch = new SearchBox(pnl);
    beSearch->setObjectName(QStringLiteral("beSearch"));
    connect(beSearch, &SearchBox::keyUp, this, &TformMain::beSearchKeyUp);
    connect(beSearch, &SearchBox::buttonClicked, this, &TformMain::PClick);
    layout->addWidget(beSearch);

    lv = new ShellListView(pnl);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setFont(shellFont());
    connect(lv, &ShellListView::selectItem, this, &TformMain::lvSelectItem);
    connect(lv, &ShellListView::contextMenuWanted, this, &TformMain::lvContextMenu);
    layout->addWidget(lv, 1);
    // Takes both the search box and the list, so it can be created only after them.
    m_search = new SearchController(beSearch, lv, this);
    // An empty text from the search is its signal to take the previous message away.
    connect(m_search, &SearchController::statusMessage, this, [this](const QString &text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    return pnl;
}

// The document view under the strips that speak of the shown document.
DocumentPane *TformMain::createDocumentPane()
{
    // The pane shares the deliveries object with group printing, so a removeAll() by the window
    // also covers what was unpacked for viewing.
    docPane = new DocumentPane(m_browsers, m_deliveries, m_signatures, middleBand);
    docPane->setMinimumWidth(kMinimumPaneWidth);
    // Drives the print, preview and page setup actions. FormCreate switches them off at the start,
    // and from then on this signal decides.
    connect(docPane, &DocumentPane::readyChanged, this, &TformMain::SetDocumentActionsEnabled);
    connect(docPane, &DocumentPane::deliveryOpened, this, &TformMain::deliveryOpened);
    connect(docPane, &DocumentPane::signatureChecked, this, &TformMain::signatureChecked);
    // The view belongs to the pane. wb is a shortcut to it for the focus order, the zoom and the
    // context menu.
    wb = docPane->view();
    wb->setMinimumWidth(kMinimumPaneWidth);
    return docPane;
}

ZipStrip *TformMain::deliveryStrip() const
{
    return docPane->deliveryStrip();
}

SignatureStrip *TformMain::signatureStrip() const
{
    return docPane->signatureStrip();
}

void TformMain::createBanner()
{
    imgBanner = new BannerImage(this);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setFixedHeight(kBannerHeight);
    connect(imgBanner, &BannerImage::clicked, this, &TformMain::imgBannerClick);
}

// Each call puts its second widget right after its first, so the calls must form a chain in this
// order: path bar, tree, search box, list, document, banner.
void TformMain::setFocusOrder()
{
    setTabOrder(breadCrumb, tv);
    setTabOrder(tv, beSearch);
    setTabOrder(beSearch, lv);
    setTabOrder(lv, wb);
    setTabOrder(wb, imgBanner);
}

// Only observes the resize. The event is still passed to the base class and not swallowed, so the
// layout of the client area works as usual.
bool TformMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        placePrintBrowser();
    return QMainWindow::eventFilter(watched, event);
}

// Changes only y and keeps x, so the browser stays off screen once FormCreate has moved it. For a
// client height of 700 its top goes to 700 - 41 = 659.
void TformMain::placePrintBrowser()
{
    // Anchored to the left and bottom edges: it keeps its gap to the bottom.
    wbPrint->move(wbPrint->x(), centralWidget()->height() - kPrintBrowserBottomGap);
}

void TformMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event each time a hidden window is shown again. Centring and FormShow belong
    // to the first one only.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Centres the window unless RestoreWindowState has placed it. The shift is the distance
    // between the two centres: with a screen centre of (959, 519) and a frame at (0, 0) whose
    // centre is (479, 249), the window moves to (480, 270).
    if (const QScreen *screen = this->screen(); screen && !m_placed)
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    FormShow();
}

void TformMain::closeEvent(QCloseEvent *event)
{
    // A settings file that cannot be written is told, and the window closes all
    // the same. At the session's end no one is there to answer a box: the
    // failure goes to standard error.
    if (m_sessionEnding)
        runTellingStandardError([this] { FormClose(); });
    else
        ErrorBox::guard([this] { FormClose(); }, this);
    // Accepted after the saving step whatever its outcome, so a reported failure does not keep the
    // window open.
    event->accept();
}

void TformMain::endSession()
{
    // Must be set before the next call, which delivers the close events before it returns. Set
    // later, closeEvent would still open a message box.
    m_sessionEnding = true;
    QApplication::closeAllWindows();
}

// --- life cycle ------------------------------------------------------------

void TformMain::FormCreate()
{
    // No document is open yet, so this sets the program name alone as the title.
    updateTitle();
    SetDocumentActionsEnabled(false);
    // The constructor placed the browser at its design position; only x changes here.
    wbPrint->move(kPrintBrowserHiddenX, wbPrint->y());
    // Clears earlier leftovers before this window has opened any delivery of its own.
    m_deliveries->removeLeftovers();
    RestoreLastFolder();
    RestoreWindowState();
}

// The place the window had when it closed last; a place off every screen is
// not taken.
void TformMain::RestoreWindowState()
{
    const WindowPlacement placement = WindowPlacement::load();
    // Anything but exactly two saved sizes leaves the design sizes in place. The third pane is not
    // stored: it keeps its current size, though at least 30 pixels.
    if (placement.splitter.size() == 2) {
        const QList<int> sizes = middleBand->sizes();
        middleBand->setSizes({placement.splitter[0], placement.splitter[1], qMax(kMinimumPaneWidth, sizes.value(2))});
    }
    // screens() returns a new list each call: begin and end must come from one.
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Touching the available area of one screen is enough, so a window partly off the edge keeps
    // its place. One saved on a monitor that is no longer connected does not.
    const bool onScreen =
        placement.geometry.isValid() && std::any_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
            return screen->availableGeometry().intersects(placement.geometry);
        });
    if (onScreen) {
        setGeometry(placement.geometry);
        // Tells showEvent not to centre the window over the restored place.
        m_placed = true;
    }
    // Applied after setGeometry, so that leaving the maximised state returns to the restored
    // geometry. It does not depend on that geometry being usable.
    if (placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TformMain::SaveWindowState()
{
    WindowPlacement placement;
    // While maximised, geometry() is the maximised area. The normal geometry is stored instead, so
    // that the window can be restored to its former size next time.
    placement.geometry = isMaximized() ? normalGeometry() : geometry();
    placement.maximized = isMaximized();
    const QList<int> sizes = middleBand->sizes();
    // Tree and list panel only, the two values RestoreWindowState expects. value() gives 0 for a
    // missing entry instead of failing.
    placement.splitter = {sizes.value(0), sizes.value(1)};
    placement.save();
}

void TformMain::FormShow()
{
    wbPrint->Navigate(QStringLiteral("about:blank"));
}

// Throws AppError when a setting cannot be saved. closeEvent catches it and picks the place to
// report it.
void TformMain::FormClose()
{
    EmptyTempFolder();
    // A group print goes on after the window has closed: its extracts go when the window does.
    if (!m_groupPrint.isRunning())
        m_deliveries->removeAll();
    SaveLastFolder();
    try {
        SaveWindowState();
    } catch (const AppError &error) {
        // Thrown anew with a sentence that names what was being saved, as the inner message alone
        // would not tell the user.
        throw AppError(QStringLiteral("Не удалось сохранить размеры окна в файле настроек.\n%1").arg(error.message()));
    }
}

void TformMain::RestoreLastFolder()
{
    // An empty result means there is nothing to restore, and the list keeps the folder it starts
    // with.
    const QString folder = WorkingFolders::restoreLastFolder();
    if (!folder.isEmpty())
        lv->setAbsolutePath(folder);
}

void TformMain::EmptyTempFolder()
{
    WorkingFolders::emptyTempFolder();
}

void TformMain::SaveLastFolder()
{
    try {
        // The path is taken from the tree, while RestoreLastFolder sets it on the list. The
        // ShellBinding made in the constructor is what joins the two.
        WorkingFolders::saveLastFolder(tv->absolutePath());
    } catch (const AppError &error) {
        throw AppError(
            QStringLiteral("Не удалось сохранить последнюю папку в файле настроек.\n%1").arg(error.message()));
    }
}

// --- commands --------------------------------------------------------------

void TformMain::PEvents(QObject *Sender)
{
    // Any sender that is not an action is ignored, null included, because qobject_cast gives null
    // for both.
    if (!qobject_cast<QAction *>(Sender))
        return;
    // Independent comparisons, in this order: a match does not end the handler.
    const struct
    {
        QAction *action;
        const char *operation;
        void (TformMain::*run)();
        int (*show)();
    } table[] = {
        {actPrint, "PrintDocument", &TformMain::PrintDocument, nullptr},
        {actPageSetup, "PageSetupDocument", &TformMain::PageSetupDocument, nullptr},
        {actPreview, "PreviewDocument", &TformMain::PreviewDocument, nullptr},
        {actGroupPrint, "GroupPrint", &TformMain::GroupPrint, nullptr},
        {actGroupPrintPageSetup, "GroupPrintPageSetup", &TformMain::GroupPrintPageSetup, nullptr},
        {actAbout, "ShowAboutWindow", nullptr, &ShowAboutWindow},
        {actOrderExtract, "ShowOrderWindow", nullptr, &ShowOrderWindow},
        {actHelp, "ShowHelpWindow", nullptr, &ShowHelpWindow},
    };
    for (const auto &entry : table) {
        if (Sender != entry.action)
            continue;
        // Emitted before the operation starts, so listeners hear of it even if the operation then
        // throws.
        Q_EMIT operationStarted(QString::fromLatin1(entry.operation));
        if (entry.run)
            (this->*entry.run)();
        if (entry.show)
            entry.show();
    }
}

// Covers only the actions that need a shown document. Group printing stays available because it
// works on the files selected in the list.
void TformMain::SetDocumentActionsEnabled(bool Enabled)
{
    actPrint->setEnabled(Enabled);
    actPreview->setEnabled(Enabled);
    actPageSetup->setEnabled(Enabled);
}

void TformMain::PrintDocument()
{
    docPane->print();
}

void TformMain::PreviewDocument()
{
    docPane->preview();
}

void TformMain::PageSetupDocument()
{
    docPane->pageSetup();
}

// Filters the selection by extension and keeps its order. A selection of a.xml, notes.txt and
// b.zip gives a.xml and b.zip. The result is empty when nothing fits.
QStringList TformMain::SelectedExtractFiles() const
{
    QStringList files;
    for (const QString &path : lv->SelectedFilePaths()) {
        if (ExtractFile::hasXmlExtension(path) || ExtractFile::hasZipExtension(path))
            files.append(path);
    }
    return files;
}

// Replaces ZIP deliveries by the extracts inside them. A list without any ZIP is returned
// unchanged, with no wait cursor and with problems left untouched.
QStringList TformMain::ExtractsToPrint(const QStringList &files, QStringList *problems)
{
    if (std::none_of(files.begin(), files.end(),
                     [](const QString &path) { return ExtractFile::hasZipExtension(path); }))
        return files;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList extracts = m_deliveries->extractsOf(files, problems);
    QGuiApplication::restoreOverrideCursor();
    return extracts;
}

void TformMain::GroupPrint()
{
    // The window still takes commands during a run, so this handler can be entered a second time.
    // The check keeps a second run off the same print browser.
    if (m_groupPrint.isRunning()) {
        ErrorBox::showMessage(QStringLiteral("Групповая печать уже идёт. Дождитесь её окончания."), this);
        return;
    }
    const QStringList selected = SelectedExtractFiles();
    if (selected.isEmpty()) {
        ErrorBox::showMessage(QStringLiteral("Не выделено ни одного XML-файла"), this);
        return;
    }
    // Filled with the entries that could not be turned into extracts. They are reported, and the
    // rest can still be printed.
    QStringList problems;
    const QStringList extracts = ExtractsToPrint(selected, &problems);
    if (!problems.isEmpty())
        ErrorBox::showMessage(QStringLiteral("Не будут напечатаны:\r\n") + problems.join(QStringLiteral("\r\n")), this);
    // Reached when no selected file yielded an extract. The problems, if there were any, have
    // already been shown.
    if (extracts.isEmpty())
        return;
    // Counts the extracts after unpacking, so the number can differ from the number of files
    // selected.
    const QString question = QStringLiteral("Количество файлов к печати: %1\r\nПродолжить?").arg(extracts.size());
    if (QMessageBox::question(this, ErrorBox::applicationTitle, question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    if (PrintSpooler::defaultPrinterName().isEmpty()) {
        ErrorBox::showMessage(GroupPrinter::noPrinterMessage(), this);
        return;
    }
    // The window may have been closed while the run was going. The summary is then dropped, as
    // there is no visible window to show it over.
    if (m_groupPrint.run(extracts) && isVisible())
        ErrorBox::showMessage(m_groupPrint.summary(), this);
}

void TformMain::GroupPrintPageSetup()
{
    m_groupPrint.pageSetup();
}

// --- viewer ----------------------------------------------------------------

void TformMain::OpenExtract(const QString &path)
{
    docPane->open(path);
    // The title is read from the pane, so it has to be refreshed after open().
    updateTitle();
}

void TformMain::OpenDelivery(const QString &path)
{
    docPane->open(path);
    updateTitle();
}

void TformMain::updateTitle()
{
    // With no document the path is empty, so the file name is empty too and the title falls back
    // to the program name. For /data/a.xml the title begins with "a.xml".
    const QString name = QFileInfo(docPane->documentPath()).fileName();
    setWindowTitle(name.isEmpty() ? QStringLiteral("Norvalis") : QStringLiteral("%1 — Norvalis").arg(name));
}

void TformMain::OpenFile(const QString &path)
{
    const QFileInfo info(path);
    // False for a folder as well as for a missing path. Both end in a status message instead of an
    // error box.
    if (!info.isFile()) {
        statusBar()->showMessage(
            QStringLiteral("Файл не найден: %1").arg(QDir::toNativeSeparators(info.absoluteFilePath())));
        return;
    }
    if (!ExtractFile::hasXmlExtension(path) && !ExtractFile::hasZipExtension(path)) {
        statusBar()->showMessage(QStringLiteral("Открываются только выписки XML и архивы ZIP: %1")
                                     .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
        return;
    }
    // Made absolute once here, so that the later comparison with the path of the shown document
    // does not depend on the working directory.
    const QString file = info.absoluteFilePath();
    // The folder is already shown and fully read, so no loadFinished needs to be awaited. While it
    // is still loading the row may be missing, and the waiting branch below is taken.
    if (lv->absolutePath() == info.absolutePath() && !lv->isLoading()) {
        selectInList(file);
        return;
    }
    // The list reads the folder on a worker: the file is selected when it is in.
    connect(
        lv, &ShellListView::loadFinished, this, [this, file] { selectInList(file); }, Qt::SingleShotConnection);
    // The connection above is made before this call, so a load that finishes quickly is not
    // missed. When the call returns false, the file is selected or opened right away.
    if (!lv->setAbsolutePath(info.absolutePath()))
        selectInList(file);
}

// Selecting the file opens it, as a click would; a file the list does not
// show (another mask) opens all the same.
void TformMain::selectInList(const QString &file)
{
    // A negative row means that the list does not contain the file; selection is then skipped and
    // the file is opened directly below.
    const int row = lv->model()->rowOf(QFileInfo(file).fileName());
    if (row >= 0) {
        const QModelIndex index = lv->model()->index(row, 0);
        // Replaces the whole selection by this row. The resulting selection signal reaches
        // lvSelectItem, which may open the file on its own.
        lv->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lv->currentView()->scrollTo(index);
    }
    // Avoids opening the document twice when the selection has already done so.
    if (docPane->documentPath() != file)
        OpenExtract(file);
}

void TformMain::SaveDocumentPdfAs()
{
    if (!docPane->isReady()) {
        ErrorBox::showMessage(QStringLiteral("Документ ещё не показан: сохранять нечего."), this);
        return;
    }
    const QFileInfo shown(docPane->documentPath());
    // Proposes the document's own folder and drops only the last suffix, so a.b.xml becomes
    // a.b.pdf.
    const QString suggested = shown.absoluteDir().filePath(shown.completeBaseName() + QStringLiteral(".pdf"));
    // Returns an empty string when the user cancels, and nothing is saved then.
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить как PDF"), suggested,
                                                      QStringLiteral("Документ PDF (*.pdf)"));
    if (!file.isEmpty())
        SaveDocumentPdf(file);
}

void TformMain::SaveDocumentPdf(const QString &file)
{
    // Override cursors are stacked, so each one set needs exactly one restore. The catch block
    // does this on failure and rethrows the error for the caller's guard.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray pdf;
    try {
        pdf = docPane->pdf();
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    // An empty result is an expected outcome, not an error: the user gets a status message for 5
    // seconds and an existing file stays as it was.
    if (pdf.isEmpty()) {
        statusBar()->showMessage(
            QStringLiteral("PDF не сохранён: документ сменился, пока PDF готовился, или ещё не готов к печати."), 5000);
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed
    // open, a short write or a failed commit therefore leaves an earlier PDF intact.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit())
        throw AppError(QStringLiteral("Не удалось записать файл PDF.\n%1\n%2")
                           .arg(QDir::toNativeSeparators(file), out.errorString()));
    statusBar()->showMessage(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(file)), 5000);
}

// Accepts exactly one local file with an XML or ZIP extension. For anything else the event is not
// accepted, and Qt then does not deliver the drop.
void TformMain::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile()) {
        const QString path = urls.first().toLocalFile();
        if (ExtractFile::hasXmlExtension(path) || ExtractFile::hasZipExtension(path))
            event->acceptProposedAction();
    }
}

void TformMain::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    const QString path = urls.first().toLocalFile();
    // Event handlers must not let exceptions out to Qt, so OpenFile runs under the guard. It
    // checks the file's existence and type again for itself.
    ErrorBox::guard([this, path] { OpenFile(path); }, this);
}

// --- folder tree and extract list ---------------------------------------------

void TformMain::lvSelectItem(const QString &Item, bool Selected)
{
    Q_UNUSED(Item); // the topmost selected item decides, not the one that changed
    if (!Selected)
        return;
    // A range selected at once announces each of its rows: the topmost opens once.
    if (lv->selectionChange() == m_openedSelectionChange)
        return;
    // An empty list returns before the change is marked as handled, so a later signal of the same
    // change can still open a file.
    const QStringList paths = lv->SelectedFilePaths();
    if (paths.isEmpty())
        return;
    // Marked before opening, so further rows announced for this change return early. Selecting
    // three rows at once gives three signals, and only the first passes.
    m_openedSelectionChange = lv->selectionChange();
    const QString &path = paths.first();
    // A folder, a file of another type or one that has vanished is skipped, and the document shown
    // before stays in the pane.
    if (ExtractFile::exists(path) && (ExtractFile::hasZipExtension(path) || ExtractFile::hasXmlExtension(path)))
        OpenExtract(path);
}

void TformMain::lvContextMenu(const QPoint &globalPos, bool hasSelection)
{
    if (hasSelection)
        popupItemMenu(lv->SelectedFilePaths(), globalPos);
    else
        pm->popup(globalPos);
}

void TformMain::tvContextMenu(const QPoint &globalPos, const QString &folderPath)
{
    // A tree item without a folder path gets no menu.
    if (!folderPath.isEmpty())
        popupItemMenu({folderPath}, globalPos);
}

void TformMain::popupItemMenu(const QStringList &paths, const QPoint &globalPos)
{
    // A null menu means there is nothing to connect. The menu only emits requests; the commands
    // created in createMenuBar carry them out.
    if (ItemContextMenu *menu = ItemContextMenu::popupFor(paths, globalPos, this)) {
        connect(menu, &ItemContextMenu::summaryTableRequested, m_summaryTable, &SummaryTableCommand::run);
        // This command has no member of its own. It is found as a child of the window, which works
        // because createMenuBar made the window its parent.
        connect(menu, &ItemContextMenu::gisExportRequested, findChild<GisExportCommand *>(), &GisExportCommand::run);
    }
}

// The selected files and folders of the list, or else the folder it shows.
void TformMain::SummaryTableOfSelection()
{
    QStringList paths = lv->SelectedFilePaths();
    if (paths.isEmpty() && !lv->absolutePath().isEmpty())
        paths.append(lv->absolutePath());
    m_summaryTable->run(paths);
}

// A new folder makes both the search and the shown document out of date. The title is updated last
// because it reads the path that clear() has just changed.
void TformMain::tvChange()
{
    ResetSearch();
    docPane->clear();
    updateTitle();
}

// --- search ----------------------------------------------------------------

void TformMain::beSearchKeyUp(int Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Shift);
    m_search->keyUp(Key);
}

void TformMain::PClick(int AButtonIndex)
{
    m_search->buttonClick(AButtonIndex);
}

void TformMain::ResetSearch()
{
    m_search->resetSearch();
}

void TformMain::N2Click()
{
    lv->setViewStyle(ShellListView::vsIcon);
}

void TformMain::N3Click()
{
    lv->setViewStyle(ShellListView::vsSmallIcon);
}

void TformMain::N4Click()
{
    lv->setViewStyle(ShellListView::vsList);
}

void TformMain::N5Click()
{
    lv->setViewStyle(ShellListView::vsReport);
}

// --- banner ----------------------------------------------------------------

void TformMain::tmrTimer()
{
    // A timer slot is called straight from the event loop, so an error has to be caught here.
    ErrorBox::guard([this] { imgBanner->tick(); }, this);
}

void TformMain::imgBannerClick()
{
    ErrorBox::guard([this] { imgBanner->click(); }, this);
}
