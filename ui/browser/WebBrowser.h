#pragma once

#include <QFutureWatcher>
#include <QPageLayout>
#include <QPointF>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

#include "engine/render/ExtractRenderer.h"
#include "engine/render/RenderedPage.h"
#include "ui/print/PdfMaking.h"

class QAction;
class QLabel;
class QMenu;
class PagePrinter;
class QProgressBar;
class QWebEngineLoadingInfo;
class QWebEngineView;
class BrowserContext;
class PageSchemeHandler;
class SealedPage;
class FirstPaintWatch;

// The embedded browser control: shows an extract file as a formatted page.
// Navigate() returns at once; the extract is rendered on a worker thread and
// handed to the web view, and documentComplete() follows when the view has it.
// A load that takes a while shows a thin moving bar over the top of the view
// and a busy cursor over the view; the window stays usable meanwhile.
class WebBrowser : public QWidget
{
    Q_OBJECT
public:
    // Ready states, as the program's callers count them.
    enum ReadyStateValue { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };
    // Commands and options of ExecWB.
    enum Command { CmdPrint = 6, CmdPrintPreview = 7, CmdPageSetup = 8 };
    enum CommandOption { OptDefault = 0, OptPromptUser = 1, OptDontPromptUser = 2 };
    // The print in-value that asks the print command to return only when done.
    static constexpr short PrintWaitForCompletion = 2;
    // A load shorter than this passes without a sign.
    static constexpr int kBusyDelayMs = 300;

    explicit WebBrowser(BrowserContext &context, QWidget *parent = nullptr);
    ~WebBrowser() override;

    // A full path of an extract file, or "about:blank". The extract is shown
    // as a document, whatever the previous one was shown as.
    void Navigate(const QString &url);

    // Lets the user switch the shown extract between its document and its XML
    // tree: an item of the view's context menu and Ctrl+U, for the window the
    // browser is in. The main menus stay as they are.
    void offerTreeToggle();
    QAction *treeToggleAction() const { return m_treeToggle; }
    // The view's context menu as it would pop up now; the caller owns it:
    // "Копировать" and "Выделить всё", the actions the window adds, the tree.
    QMenu *createContextMenu();
    // Commands of the window offered in the view's context menu, in order.
    void addContextActions(const QList<QAction *> &actions) { m_contextActions += actions; }
    // Shows the current extract again, as its XML tree or as a document.
    void showXmlTree(bool tree);
    bool showsXmlTree() const { return m_shownAs == ExtractRenderer::View::XmlTree; }
    // Shows a page that says text under title in place of a document (a
    // file that holds no extract); filePath is the file it speaks of.
    void ShowMessage(const QString &filePath, const QString &title, const QString &text);
    int ReadyState() const;
    // True from Navigate until the document is complete.
    bool isBusy() const { return m_readyState > Uninitialized && m_readyState < Complete; }
    // The bar that shows a long load: visible once the load has taken
    // kBusyDelayMs, hidden when the document is complete.
    QProgressBar *busyIndicator() const { return m_busyBar; }
    // Print (6), print preview (7) or page setup (8) of the page printer;
    // option 1 shows the dialog, 2 prints on the default printer without one.
    // Returns when the dialog has closed or the job is with the print system;
    // a failure to print throws AppError with a message in Russian.
    void ExecWB(int cmdID, int cmdexecopt, const QVariant &pvaIn = QVariant(), QVariant *pvaOut = nullptr);

    // The print commands of the shown page.
    PagePrinter &pagePrinter() const { return *m_pagePrinter; }
    // The page settings that printing and preview use.
    QPageLayout pageLayout() const;
    void setPageLayout(const QPageLayout &layout);

    // The current document as PDF, laid out with the page settings; empty
    // when the engine gives none. pdfError() says so when it gave none in time.
    // making hears how far a long document has got, gets its parts as they
    // are printed, and may stop the work.
    QByteArray renderPdf();
    QByteArray renderPdf(const QPageLayout &layout, const PdfMaking &making = PdfMaking());
    QString pdfError() const { return m_pdfError; }
    // How long renderPdf waits for a page of pageBytes bytes of HTML.
    static int pdfTimeoutMs(qint64 pageBytes);
    // Why the last document could not be rendered; empty when it could.
    QString renderError() const { return m_renderError; }

    QWebEngineView *view() const { return m_view; }
    // Puts in place the part of a large XML tree page that holds text, when
    // it waits out of the page; done hears whether any part came.
    void revealText(const QString &text, const std::function<void(bool)> &done);
    // The address the view shows for the current document.
    QUrl documentUrl() const { return m_targetUrl; }
    // The view shows the first sheets of the document, not yet the whole of it.
    bool showsFirstSheets() const { return m_showsFirstSheets; }

Q_SIGNALS:
    // The document asked for by the last Navigate has loaded (or failed to).
    void documentComplete(const QUrl &url);
    // The first sheets of the document asked for by the last Navigate are in
    // the view (a large extract; see FirstSheets); the whole document follows
    // in their place, and only it completes the document.
    void firstSheetsShown(const QUrl &url);
    // The whole page of the document asked for by the last Navigate is made
    // and on its way into the view; documentComplete follows when the view has it.
    void pageMade(const QUrl &url);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void navigate(const QString &url, ExtractRenderer::View view);
    void updateTreeToggle();
    void setReadyState(int state);
    quint64 startNavigation();
    void showBusy(bool shown);
    void updateBusyCursor();
    void showRenderedPage(quint64 navigation, const RenderedPage &page, const QString &path);
    void renderFirstSheets(quint64 navigation, const QString &path, const std::function<bool()> &stillWanted,
                           ExtractRenderer::View view);
    void showFirstSheets(quint64 navigation, const RenderedPage &page, const QString &path);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onFirstSheetsLoaded(const QWebEngineLoadingInfo &info);
    void restoreScrollPosition();
    void loadIntoView(const QUrl &url, bool firstSheets = false);
    void loadWholePage(const QUrl &url);
    void loadWhenIdle();
    void coverView();
    void uncoverView();
    void releasePreviousPage();
    void releaseUnshownTarget();
    void showWithoutScripts(const QUrl &url, const QString &notice);
    void waitUntilPrintable();

    QString documentTitle() const;

    BrowserContext &m_context;
    QWebEngineView *m_view = nullptr;
    SealedPage *m_page = nullptr;
    PageSchemeHandler *m_pages = nullptr;
    std::unique_ptr<PagePrinter> m_pagePrinter;
    QProgressBar *m_busyBar = nullptr;
    // The view's last picture, shown in its place while it loads out of sight.
    QLabel *m_cover = nullptr;
    // A large page without first sheets goes out of sight once it has painted.
    FirstPaintWatch *m_paintWatch = nullptr;
    // The view had the keyboard focus when it went out of sight.
    bool m_refocusView = false;
    QTimer m_busyDelay;
    bool m_busyCursor = false;
    int m_readyState = Uninitialized;
    quint64 m_navigation = 0;
    // The current navigation, as the render workers see it.
    std::shared_ptr<std::atomic<quint64>> m_currentNavigation = std::make_shared<std::atomic<quint64>>(0);
    QUrl m_targetUrl;
    // m_targetUrl is to be loaded once the view has ended an earlier loading.
    bool m_loadWaiting = false;
    QUrl m_shownPageUrl;
    // m_targetUrl holds the first sheets of the document; the view shows them.
    bool m_targetIsFirstSheets = false;
    bool m_showsFirstSheets = false;
    // Where the user had scrolled the first sheets to, for the whole page.
    QPointF m_keptScrollPosition;
    // The whole page, come while its first sheets were still loading.
    QUrl m_wholePageWaiting;
    QString m_renderError;
    qint64 m_pageBytes = 0;
    QString m_pdfError;
    // The extract asked for by the last navigation and how it is shown.
    QString m_extractPath;
    ExtractRenderer::View m_shownAs = ExtractRenderer::View::Document;
    QAction *m_treeToggle = nullptr;
    QList<QAction *> m_contextActions;
};
