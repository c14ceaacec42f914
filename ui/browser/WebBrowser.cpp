#include "ui/browser/WebBrowser.h"

#include "engine/render/ErrorPage.h"

#include "ui/browser/BrowserContext.h"
#include "ui/browser/FirstPaintWatch.h"
#include "ui/browser/FramedPdfPrinter.h"
#include "ui/browser/PageSchemeHandler.h"
#include "ui/browser/SealedPage.h"
#include "ui/browser/TreePieceScript.h"
#include "core/EventWait.h"
#include "ui/print/PagePrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <limits>
#include <memory>
#include <utility>
#include <optional>

namespace {

const QString kBlankPage = QStringLiteral("about:blank");
// The engine lays out a page of a few kilobytes in well under a second, but a
// thousand-page extract (megabytes of HTML) takes minutes: the wait for a PDF
// grows with the page and only guards against a hang.
constexpr qint64 kPdfBaseTimeoutMs = 120000;
constexpr qint64 kPdfTimeoutMsPerMegabyte = 60000;
constexpr int kBusyBarHeight = 4;
// Printing waits this long at most for what a page's scripts draw.
constexpr int kDrawnTimeoutMs = 10000;
// A page from this size on that has no first sheets loads out of sight once
// its first screen is painted.
constexpr qint64 kOutOfSightAfterPaintBytes = 1024 * 1024;

// The registry's old stylesheets force a page break before every sheet, the
// first one too, which would print a blank first page. Breaks forced before
// anything has been shown are cancelled; the screen ignores them anyway.
const char kCancelLeadingPageBreaks[] = R"(
(function () {
    if (!document.body)
        return;
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.nodeType === Node.TEXT_NODE) {
            if (node.textContent.trim())
                return;
            continue;
        }
        if (/^(img|svg|canvas|hr|object|iframe|video)$/i.test(node.tagName))
            return;
        var forced = getComputedStyle(node).breakBefore;
        if (forced !== 'auto' && forced !== 'avoid' && forced !== 'avoid-page')
            node.style.setProperty('break-before', 'auto', 'important');
    }
})();
)";

// Runs script in page and waits for it to finish (briefly: it only touches styles).
void runScript(QWebEnginePage *page, const char *script)
{
    auto done = std::make_shared<bool>(false);
    // The application's own world: the pages' scripts are off.
    page->runJavaScript(QString::fromUtf8(script), QWebEngineScript::ApplicationWorld,
                        [done](const QVariant &) { *done = true; });
    EventWait::until([done] { return *done; }, 10000);
}

} // namespace

WebBrowser::WebBrowser(BrowserContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_pages(context.pages())
{
    m_pagePrinter = std::make_unique<PagePrinter>(
        [this](const QPageLayout &layout, const PdfMaking &making, QString *error) {
            QByteArray pdf = renderPdf(layout, making);
            *error = m_pdfError;
            return pdf;
        },
        [this] { return documentTitle(); }, this);
    m_view = new QWebEngineView(this);
    m_page = new SealedPage(context, m_view);
    m_view->setPage(m_page);
    m_page->scripts().insert(TreePieceScript::script());
    connect(m_page, &SealedPage::scriptsStopped, this, &WebBrowser::showWithoutScripts);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);

    QSizePolicy keepsItsPlace = m_view->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    m_view->setSizePolicy(keepsItsPlace);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_cover = new QLabel(this);
    m_cover->setObjectName(QStringLiteral("viewCover"));
    m_cover->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_cover->hide();
    m_paintWatch = new FirstPaintWatch(m_view->page(), this);
    connect(m_paintWatch, &FirstPaintWatch::painted, this, [this] {
        if (m_readyState != Complete)
            coverView();
    });
    setFocusProxy(m_view);

    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, &WebBrowser::onLoadingChanged);

    // Over the view, not in the layout: the page does not jump when it shows.
    m_busyBar = new QProgressBar(this);
    m_busyBar->setObjectName(QStringLiteral("busyIndicator"));
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: transparent; }"
                       "QProgressBar::chunk { background: palette(highlight); width: 24px; margin-right: 2px; }"));
    m_busyBar->setFocusPolicy(Qt::NoFocus);
    m_busyBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_busyBar->hide();
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(kBusyDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, [this] { showBusy(true); });
}

WebBrowser::~WebBrowser()
{
    if (m_busyCursor)
        QGuiApplication::restoreOverrideCursor();
    if (m_shownPageUrl.isValid())
        m_pages->release(m_shownPageUrl);
    releaseUnshownTarget();
}

void WebBrowser::Navigate(const QString &url)
{
    navigate(url, ExtractRenderer::View::Document);
}

void WebBrowser::offerTreeToggle()
{
    if (m_treeToggle)
        return;
    m_treeToggle = new QAction(this);
    m_treeToggle->setObjectName(QStringLiteral("actXmlTree"));
    m_treeToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    m_treeToggle->setShortcutContext(Qt::WindowShortcut);
    addAction(m_treeToggle);
    connect(m_treeToggle, &QAction::triggered, this, [this] { showXmlTree(!showsXmlTree()); });
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_view->mapToGlobal(pos));
    });
    updateTreeToggle();
}

QMenu *WebBrowser::createContextMenu()
{
    auto *menu = new QMenu(this);
    QAction *copy = menu->addAction(QStringLiteral("Копировать"), QKeySequence::Copy, this,
                                    [this] { m_view->triggerPageAction(QWebEnginePage::Copy); });
    copy->setObjectName(QStringLiteral("actCopy"));
    copy->setEnabled(m_view->hasSelection());
    QAction *selectAll = menu->addAction(QStringLiteral("Выделить всё"), QKeySequence::SelectAll, this, [this] {
        // The page's own command acts only on a focused page: select its body.
        m_view->page()->runJavaScript(QStringLiteral("window.getSelection().selectAllChildren(document.body);"),
                                      QWebEngineScript::ApplicationWorld);
    });
    selectAll->setObjectName(QStringLiteral("actSelectAll"));
    selectAll->setEnabled(!m_extractPath.isEmpty());
    if (!m_contextActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_contextActions);
    }
    if (m_treeToggle) {
        menu->addSeparator();
        menu->addAction(m_treeToggle);
    }
    return menu;
}

void WebBrowser::showXmlTree(bool tree)
{
    if (m_extractPath.isEmpty())
        return;
    navigate(m_extractPath, tree ? ExtractRenderer::View::XmlTree : ExtractRenderer::View::Document);
}

void WebBrowser::updateTreeToggle()
{
    if (!m_treeToggle)
        return;
    m_treeToggle->setText(showsXmlTree() ? QStringLiteral("Показать документ") : QStringLiteral("Показать XML-дерево"));
    m_treeToggle->setEnabled(!m_extractPath.isEmpty());
}

void WebBrowser::navigate(const QString &url, ExtractRenderer::View view)
{
    m_extractPath = url == kBlankPage ? QString() : url;
    m_shownAs = view;
    updateTreeToggle();
    const quint64 navigation = startNavigation();
    m_renderError.clear();
    if (url == kBlankPage) {
        loadIntoView(QUrl(kBlankPage));
        return;
    }
    const std::shared_ptr<std::atomic<quint64>> current = m_currentNavigation;
    const std::function<bool()> stillWanted = [current, navigation] { return current->load() == navigation; };
    // A large extract shows its first sheets while the whole page is made;
    // a browser out of sight (printing, PDF) has no use for them.
    if (isVisible())
        renderFirstSheets(navigation, url, stillWanted, view);
    auto *watcher = new QFutureWatcher<RenderedPage>(this);
    connect(watcher, &QFutureWatcher<RenderedPage>::finished, this, [this, watcher, navigation, url] {
        watcher->deleteLater();
        showRenderedPage(navigation, watcher->result(), url);
    });
    watcher->setFuture(m_context.renderService().renderAsync(url, stillWanted, view));
}

void WebBrowser::renderFirstSheets(quint64 navigation, const QString &path, const std::function<bool()> &stillWanted,
                                   ExtractRenderer::View view)
{
    auto *watcher = new QFutureWatcher<RenderedPage>(this);
    connect(watcher, &QFutureWatcher<RenderedPage>::finished, this, [this, watcher, navigation, path] {
        watcher->deleteLater();
        showFirstSheets(navigation, watcher->result(), path);
    });
    watcher->setFuture(m_context.renderService().renderFirstSheetsAsync(path, stillWanted, view));
}

// Only while the whole page has not come: it always takes the place of its first sheets.
void WebBrowser::showFirstSheets(quint64 navigation, const RenderedPage &page, const QString &path)
{
    if (navigation != m_navigation || m_readyState >= Loaded || page.html.isEmpty())
        return;
    loadIntoView(m_pages->publish(page, path), true);
}

// A new page is wanted: pages still on their way are no longer shown, and the
// page that was about to be loaded is let go.
quint64 WebBrowser::startNavigation()
{
    const quint64 navigation = ++m_navigation;
    m_currentNavigation->store(navigation);
    setReadyState(Loading);
    releaseUnshownTarget();
    m_targetUrl = QUrl();
    m_targetIsFirstSheets = false;
    m_showsFirstSheets = false;
    m_keptScrollPosition = QPointF();
    if (m_wholePageWaiting.isValid())
        m_pages->release(m_wholePageWaiting);
    m_wholePageWaiting = QUrl();
    m_pageBytes = 0;
    m_loadWaiting = false;
    m_paintWatch->stop();
    uncoverView();
    return navigation;
}

void WebBrowser::ShowMessage(const QString &filePath, const QString &title, const QString &text)
{
    const quint64 navigation = startNavigation();
    showRenderedPage(navigation, ErrorPage::make(title, RenderProblem{text, QString()}), filePath);
}

int WebBrowser::ReadyState() const
{
    return m_readyState;
}

void WebBrowser::setReadyState(int state)
{
    m_readyState = state;
    if (!isBusy()) {
        m_busyDelay.stop();
        showBusy(false);
    } else if (!m_busyBar->isVisibleTo(this) && !m_busyDelay.isActive()) {
        // A quick load passes without a flicker.
        m_busyDelay.start();
    }
}

// --- sign of a long load ------------------------------------------------------------

void WebBrowser::showBusy(bool shown)
{
    if (shown) {
        m_busyBar->setGeometry(0, 0, width(), kBusyBarHeight);
        m_busyBar->raise();
    }
    m_busyBar->setVisible(shown);
    updateBusyCursor();
}

// The engine sets the page's own cursors on the window itself, so only an
// application cursor, kept while the pointer is over the view, stays busy.
void WebBrowser::updateBusyCursor()
{
    const bool wanted = m_busyBar->isVisibleTo(this) && isVisible() && underMouse();
    if (wanted == m_busyCursor)
        return;
    m_busyCursor = wanted;
    if (wanted)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void WebBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_busyBar->setGeometry(0, 0, width(), kBusyBarHeight);
    m_cover->setGeometry(rect());
}

void WebBrowser::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    updateBusyCursor();
}

void WebBrowser::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    updateBusyCursor();
}

void WebBrowser::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateBusyCursor();
}

void WebBrowser::showRenderedPage(quint64 navigation, const RenderedPage &page, const QString &path)
{
    if (navigation != m_navigation)
        return; // a newer Navigate has replaced this one
    setReadyState(Loaded);
    m_renderError = page.kind == RenderedPage::Kind::Error ? page.errorText : QString();
    m_pageBytes = page.html.size();
    const QUrl url = m_pages->publish(page, path);
    // First sheets on their way into the view are let finish.
    if (m_targetIsFirstSheets && !m_loadWaiting && m_view->page()->isLoading())
        m_wholePageWaiting = url;
    else
        loadWholePage(url);
    Q_EMIT pageMade(url);
}

// Over its first sheets, the whole page loads out of sight: the engine lays
// out and paints a page as it reads it, again and again, and a page of
// megabytes takes many times longer in sight (7 s against 0.5 s for a 19 MB
// plan). The first sheets stay in sight as a picture meanwhile.
void WebBrowser::loadWholePage(const QUrl &url)
{
    m_keptScrollPosition = m_showsFirstSheets ? m_view->page()->scrollPosition() : QPointF();
    if (m_showsFirstSheets)
        coverView();
    loadIntoView(url);
    // Without first sheets the page loads in sight until its first screen is painted.
    if (!m_cover->isVisible() && m_pageBytes >= kOutOfSightAfterPaintBytes && isVisible())
        m_paintWatch->watch(url);
}

void WebBrowser::loadIntoView(const QUrl &url, bool firstSheets)
{
    // First sheets that never reached the view are let go.
    releaseUnshownTarget();
    m_targetUrl = url;
    m_targetIsFirstSheets = firstSheets;
    m_loadWaiting = true;
    // A page asked for while the view is still loading an earlier one may
    // arrive without any word from the engine (seen with the blank page a
    // browser starts with, when the engine starts slowly), and its document
    // would never complete. So the earlier loading is stopped first, and the
    // page is loaded once the view has gone quiet.
    if (m_view->page()->isLoading())
        m_view->stop();
    loadWhenIdle();
}

void WebBrowser::coverView()
{
    if (m_cover->isVisible() || !m_view->isVisible())
        return;
    m_refocusView = m_view->hasFocus() || m_view->isAncestorOf(QApplication::focusWidget());
    m_cover->setPixmap(m_view->grab());
    m_cover->setGeometry(m_view->geometry());
    m_cover->show();
    m_cover->raise();
    m_busyBar->raise();
    m_view->hide();
}

void WebBrowser::uncoverView()
{
    if (!m_cover->isVisible())
        return;
    m_view->show();
    m_cover->hide();
    m_cover->clear();
    if (m_refocusView)
        m_view->setFocus();
}

void WebBrowser::loadWhenIdle()
{
    if (!m_loadWaiting || m_view->page()->isLoading())
        return;
    m_loadWaiting = false;
    m_view->load(m_targetUrl);
}

void WebBrowser::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (m_loadWaiting) {
        // An earlier loading has ended: the waiting page follows, once the
        // engine has finished telling about it.
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            QTimer::singleShot(0, this, &WebBrowser::loadWhenIdle);
        return;
    }
    if (info.url() != m_targetUrl || m_readyState == Complete)
        return;
    if (m_targetIsFirstSheets) {
        onFirstSheetsLoaded(info);
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        setReadyState(Interactive);
        return;
    }
    // Succeeded, failed, or stopped by the engine: the document is as
    // complete as it will get.
    releasePreviousPage();
    m_showsFirstSheets = false;
    restoreScrollPosition();
    m_paintWatch->stop();
    uncoverView();
    setReadyState(Complete);
    Q_EMIT documentComplete(m_targetUrl);
}

// The document is not complete with its first sheets: its ready state stays.
void WebBrowser::onFirstSheetsLoaded(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    releasePreviousPage();
    m_showsFirstSheets = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    if (m_showsFirstSheets)
        Q_EMIT firstSheetsShown(m_targetUrl);
    if (m_wholePageWaiting.isValid())
        loadWholePage(std::exchange(m_wholePageWaiting, QUrl()));
}

// The whole page, laid out as its first sheets were, opens where the user had
// scrolled them to.
void WebBrowser::restoreScrollPosition()
{
    if (m_keptScrollPosition.isNull())
        return;
    const double zoom = m_view->zoomFactor() > 0 ? m_view->zoomFactor() : 1.0;
    m_view->page()->runJavaScript(QStringLiteral("window.scrollTo(%1, %2);")
                                      .arg(m_keptScrollPosition.x() / zoom)
                                      .arg(m_keptScrollPosition.y() / zoom),
                                  QWebEngineScript::ApplicationWorld);
    m_keptScrollPosition = QPointF();
}

// A page asked for that never reached the view is let go.
void WebBrowser::releaseUnshownTarget()
{
    if (m_targetUrl.isValid() && m_targetUrl != m_shownPageUrl)
        m_pages->release(m_targetUrl);
}

void WebBrowser::releasePreviousPage()
{
    if (m_shownPageUrl.isValid() && m_shownPageUrl != m_targetUrl)
        m_pages->release(m_shownPageUrl);
    m_shownPageUrl = m_targetUrl;
}

// The page whose scripts ran away, shown again without them; the document
// completes (again) when it is.
void WebBrowser::showWithoutScripts(const QUrl &url, const QString &notice)
{
    if (url != m_targetUrl)
        return;
    const QUrl again = m_pages->publishWithoutScripts(url, notice);
    if (url != m_shownPageUrl)
        m_pages->release(url);
    if (m_readyState == Complete)
        setReadyState(Interactive);
    loadIntoView(again);
}

QPageLayout WebBrowser::pageLayout() const
{
    return m_pagePrinter->pageLayout();
}

void WebBrowser::setPageLayout(const QPageLayout &layout)
{
    m_pagePrinter->setPageLayout(layout);
}

void WebBrowser::ExecWB(int cmdID, int cmdexecopt, const QVariant &pvaIn, QVariant *pvaOut)
{
    // Printing always returns when the job is with the print system, so the
    // wait flag in pvaIn needs no handling of its own.
    Q_UNUSED(pvaIn);
    Q_UNUSED(pvaOut);
    switch (cmdID) {
    case CmdPrint:
        m_pagePrinter->print(cmdexecopt != OptDontPromptUser);
        break;
    case CmdPrintPreview:
        m_pagePrinter->preview();
        break;
    case CmdPageSetup:
        m_pagePrinter->pageSetup();
        break;
    default:
        break;
    }
}

int WebBrowser::pdfTimeoutMs(qint64 pageBytes)
{
    const qint64 timeout = kPdfBaseTimeoutMs + pageBytes * kPdfTimeoutMsPerMegabyte / (1024 * 1024);
    return int(qMin<qint64>(timeout, std::numeric_limits<int>::max()));
}

QByteArray WebBrowser::renderPdf()
{
    return renderPdf(pageLayout());
}

QByteArray WebBrowser::renderPdf(const QPageLayout &layout, const PdfMaking &making)
{
    // The engine lays the page out with our page settings and returns a PDF
    // whose text is text. It answers asynchronously: wait for the answer.
    struct PdfResult
    {
        bool finished = false;
        QByteArray pdf;
    };
    m_pdfError.clear();
    waitUntilPrintable();
    const int timeout = pdfTimeoutMs(m_pageBytes);
    // Our templates' pages print as the registry's sheets, part by part.
    FramedPdfPrinter framed(m_view->page(), m_pages);
    framed.setMaking(making);
    if (std::optional<QByteArray> pdf = framed.print(layout, timeout, &m_pdfError))
        return *pdf;
    runScript(m_view->page(), kCancelLeadingPageBreaks);
    auto result = std::make_shared<PdfResult>();
    m_view->page()->printToPdf(
        [result](const QByteArray &pdf) {
            result->finished = true;
            result->pdf = pdf;
        },
        layout);
    if (!EventWait::until([result, &making] { return result->finished || making.isStopped(); }, timeout)) {
        m_pdfError = FramedPdfPrinter::timeoutText(timeout);
        return {};
    }
    if (!result->finished)
        m_pdfError = FramedPdfPrinter::stoppedText();
    return result->pdf;
}

// The page has loaded (again, without its scripts, when they ran away) and
// its scripts have drawn.
void WebBrowser::waitUntilPrintable()
{
    const auto loaded = [this] { return !isBusy(); };
    EventWait::until(loaded, pdfTimeoutMs(m_pageBytes));
    if (!m_page->waitUntilDrawn(kDrawnTimeoutMs))
        EventWait::until(loaded, pdfTimeoutMs(m_pageBytes));
}

QString WebBrowser::documentTitle() const
{
    const QString title = m_view->title();
    return title.isEmpty() ? QFileInfo(m_targetUrl.path()).fileName() : title;
}

void WebBrowser::revealText(const QString &text, const std::function<void(bool)> &done)
{
    // The callback may come after this view is gone: it holds no pointer of its own.
    m_page->runJavaScript(TreePieceScript::reveal(text), QWebEngineScript::ApplicationWorld,
                          [done](const QVariant &pieces) { done(pieces.toInt() > 0); });
}
