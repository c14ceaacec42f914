#pragma once

#include "app/printing/GroupPrinter.h"

#include <QMainWindow>

#include <memory>

class BannerImage;
class CollapsibleSplitter;
class QAction;
class BrowserContext;
class QLabel;
class QMenu;
class QMenuBar;
class QDragEnterEvent;
class QDropEvent;
class QTimer;
class QuickBar;
class SearchBox;
class SearchController;
class ShellBreadcrumbEdit;
class ShellListView;
class ShellTreeView;
class SummaryTableCommand;
class DocumentPane;
class DocumentZoom;
class WebBrowser;
class SignatureChecker;
class SignatureStrip;
class ZipDeliveries;
class ZipStrip;

// The main window: folder tree, extract list and path bar beside the document
// pane, with the print commands, the banner and the information windows. The
// document pane shows the extracts; the window only hands it the list's choice.
class TformMain : public QMainWindow
{
    Q_OBJECT
public:
    // signatures: the check that the strip of a shown extract and the stamp of
    // its printed pages share (read from the settings file when none is given).
    explicit TformMain(BrowserContext &browsers, std::shared_ptr<const SignatureChecker> signatures = {},
                       QWidget *parent = nullptr);
    ~TformMain() override;

    // The one execute handler of every action.
    void PEvents(QObject *Sender);
    void SetDocumentActionsEnabled(bool Enabled);
    // Shows an extract or a ZIP delivery in the document pane.
    void OpenExtract(const QString &path);
    void OpenDelivery(const QString &path);
    // Opens an extract or a ZIP named on the command line or dropped on the
    // window: the list goes to its folder with it selected, the pane shows it.
    // A file that is not there (or not an extract) is told in the status bar.
    void OpenFile(const QString &path);
    // Writes the shown extract as PDF with the page settings, without a dialog.
    void SaveDocumentPdf(const QString &file);

    // The end of the user's session (a termination signal): every window
    // closes as the user would close it, dialogs first, but a failure is told
    // on standard error, not in a box that no one would answer.
    void endSession();

    // The bars' context menu: closes and customises the toolbar.
    QMenu *createPopupMenu() override;

    DocumentPane *documentPane() const { return docPane; }
    WebBrowser *documentView() const { return wb; }
    ShellListView *fileList() const { return lv; }
    ShellTreeView *folderTree() const { return tv; }
    ZipStrip *deliveryStrip() const;
    SignatureStrip *signatureStrip() const;
    WebBrowser *printBrowser() const { return wbPrint; }
    GroupPrinter &groupPrinter() { return m_groupPrint; }
    SummaryTableCommand *summaryTable() const { return m_summaryTable; }
    DocumentZoom *documentZoom() const { return m_zoom; }

Q_SIGNALS:
    // PEvents is about to run the named operation.
    void operationStarted(const QString &operation);
    // A ZIP delivery has been unpacked (or has failed to) and its first
    // extract, or the page in its place, asked for.
    void deliveryOpened(const QString &zipPath);
    // The signature of the shown extract has been checked and the strip tells the result.
    void signatureChecked(const QString &extractPath);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    BrowserContext &m_browsers;

    void createActions();
    QAction *createAction(const QString &name, const QString &caption, const QString &hint, int imageIndex);
    void createMenuBar();
    void createDocumentMenu();
    void updateTitle();
    void selectInList(const QString &path);
    void SaveDocumentPdfAs();
    void RestoreWindowState();
    void SaveWindowState();
    void createQuickBar();
    void createPopupMenuOfList();
    QWidget *createMiddleBand();
    QWidget *createListPanel();
    DocumentPane *createDocumentPane();
    void createBanner();
    void setFocusOrder();

    void FormCreate();
    void FormShow();
    void FormClose();

    void PrintDocument();
    void PreviewDocument();
    void PageSetupDocument();
    void GroupPrint();
    void GroupPrintPageSetup();

    void RestoreLastFolder();
    void EmptyTempFolder();
    void SaveLastFolder();

    // The selected extracts and ZIP deliveries, in list order.
    QStringList SelectedExtractFiles() const;
    // The extracts to print: a ZIP replaced by those inside it; a ZIP that
    // holds none is named in problems.
    QStringList ExtractsToPrint(const QStringList &files, QStringList *problems);

    void lvSelectItem(const QString &Item, bool Selected);
    void lvContextMenu(const QPoint &globalPos, bool hasSelection);
    void tvContextMenu(const QPoint &globalPos, const QString &folderPath);
    void tvChange();
    void beSearchKeyUp(int Key, Qt::KeyboardModifiers Shift);
    void PClick(int AButtonIndex);
    void ResetSearch();
    void tmrTimer();
    void imgBannerClick();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();

    void placePrintBrowser();
    void SummaryTableOfSelection();
    void popupItemMenu(const QStringList &paths, const QPoint &globalPos);

    QObject *al = nullptr;
    QAction *actPrint = nullptr;
    QAction *actPreview = nullptr;
    QAction *actPageSetup = nullptr;
    QAction *actGroupPrint = nullptr;
    QAction *actGroupPrintPageSetup = nullptr;
    QAction *actAbout = nullptr;
    QAction *actOrderExtract = nullptr;
    QAction *actHelp = nullptr;
    QAction *actFind = nullptr;
    QAction *actSavePdf = nullptr;
    QMenu *bsiDocument = nullptr;
    DocumentZoom *m_zoom = nullptr;

    QMenuBar *bmMainBar = nullptr;
    QMenu *bsiPrint = nullptr;
    QMenu *bsiHelp = nullptr;
    QMenu *bsiTable = nullptr;
    QAction *actSummaryTable = nullptr;
    QuickBar *bmQuickBar = nullptr;
    QMenu *pm = nullptr;

    ShellBreadcrumbEdit *breadCrumb = nullptr;
    CollapsibleSplitter *middleBand = nullptr;
    ShellTreeView *tv = nullptr;
    QWidget *pnl = nullptr;
    SearchBox *beSearch = nullptr;
    ShellListView *lv = nullptr;
    DocumentPane *docPane = nullptr;
    WebBrowser *wb = nullptr;
    WebBrowser *wbPrint = nullptr;
    BannerImage *imgBanner = nullptr;
    QTimer *tmr = nullptr;

    SearchController *m_search = nullptr;
    GroupPrinter m_groupPrint;
    SummaryTableCommand *m_summaryTable = nullptr;
    std::shared_ptr<const SignatureChecker> m_signatures;
    std::shared_ptr<ZipDeliveries> m_deliveries;
    // The list's selection change that opened the document last.
    quint64 m_openedSelectionChange = 0;
    bool m_shownOnce = false;
    // The window has the place it had last: it is not centred.
    bool m_placed = false;
    bool m_sessionEnding = false;
};
