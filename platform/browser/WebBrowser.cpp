/*
 * Shows one extract at a time in a web view, tracks how far it has got in a ready state, and
 * prints it. Navigate starts a background render, showRenderedPage publishes the result under a
 * URL of the scheme handler, and loadIntoView loads that URL; onLoadingChanged then follows the
 * load and emits documentComplete. m_targetUrl is the page being loaded and m_shownPageUrl the one
 * on display, and the two differ until the load ends. A page is released once nothing needs its
 * URL. Print, preview and page setup work on one printer object, so they share its layout.
 */
#include "platform/browser/WebBrowser.h"

#include "platform/browser/PageSchemeHandler.h"
#include "platform/browser/RenderService.h"

#include <QEventLoop>
#include <QFile>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

const QString kBlankPage = QStringLiteral("about:blank");

// One profile for all of the program's browsers: kept in memory, JavaScript
// off (extract pages need none), our scheme handler installed.
QWebEngineProfile *browserProfile()
{
    // The initializer runs on the first call only. The profile has no parent and is not deleted
    // here, so it outlives the pages that use it.
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(QStringLiteral("NorvalisView"));
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings *s = p->settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
        PageSchemeHandler::forProfile(p);
        return p;
    }();
    return profile;
}

} // namespace

WebBrowser::WebBrowser(QWidget *parent)
    : QWidget(parent), m_printer(new QPrinter(QPrinter::HighResolution))
{
    QWebEngineProfile *profile = browserProfile();
    m_pages = PageSchemeHandler::forProfile(profile);
    m_view = new QWebEngineView(this);
    // The page belongs to the view and the view to this widget, so both go with the browser while
    // the shared profile stays.
    m_view->setPage(new QWebEnginePage(profile, m_view));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, &WebBrowser::onLoadingChanged);
}

WebBrowser::~WebBrowser()
{
    // After a finished load both URLs are the same, so the second test keeps one page from being
    // released twice.
    if (m_shownPageUrl.isValid())
        m_pages->release(m_shownPageUrl);
    if (m_targetUrl.isValid() && m_targetUrl != m_shownPageUrl)
        m_pages->release(m_targetUrl);
    delete m_printer;
}

void WebBrowser::Navigate(const QString &url)
{
    // The number tells a late render from the current one: if A gets 1 and B then gets 2, A's
    // result arrives with 1, differs from 2 and is dropped.
    const quint64 navigation = ++m_navigation;
    m_readyState = Loading;
    // A target that never came to be shown is released now, because clearing m_targetUrl loses its
    // address. The shown page stays published, as it is on display until the next load ends.
    if (m_targetUrl.isValid() && m_targetUrl != m_shownPageUrl)
        m_pages->release(m_targetUrl);
    m_targetUrl = QUrl();

    if (url == kBlankPage) {
        loadIntoView(QUrl(kBlankPage));
        return;
    }
    // The watcher is a child of the browser, so a render that ends after the browser is gone
    // delivers nothing. The signal is connected before setFuture so that an early finish is not
    // missed.
    auto *watcher = new QFutureWatcher<RenderedPage>(this);
    connect(watcher, &QFutureWatcher<RenderedPage>::finished, this, [this, watcher, navigation, url] {
        watcher->deleteLater();
        showRenderedPage(navigation, watcher->result(), url);
    });
    watcher->setFuture(RenderService::instance().renderAsync(url));
}

int WebBrowser::ReadyState() const
{
    return m_readyState;
}

void WebBrowser::showRenderedPage(quint64 navigation, const RenderedPage &page, const QString &path)
{
    if (navigation != m_navigation)
        return; // a newer Navigate has replaced this one
    // Loaded means that the HTML is ready, before the view has begun to load it; Interactive and
    // Complete follow from the view's own events.
    m_readyState = Loaded;
    loadIntoView(m_pages->publish(page, path));
}

void WebBrowser::loadIntoView(const QUrl &url)
{
    // Set before the load starts, since onLoadingChanged ignores events whose URL is not the
    // target.
    m_targetUrl = url;
    m_view->load(url);
}

void WebBrowser::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    // Events of a replaced load carry another URL. Once Complete, further events are ignored too,
    // so documentComplete is emitted at most once for a navigation.
    if (info.url() != m_targetUrl || m_readyState == Complete)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_readyState = Interactive;
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return; // replaced by a newer load
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    // A failed load completes as well, so that a caller waiting for documentComplete is not left
    // waiting.
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    // Only now has the view stopped needing the old page. The state is set before the signal, so a
    // handler that asks ReadyState gets Complete.
    releasePreviousPage();
    m_readyState = Complete;
    Q_EMIT documentComplete(m_targetUrl);
}

void WebBrowser::releasePreviousPage()
{
    if (m_shownPageUrl.isValid() && m_shownPageUrl != m_targetUrl)
        m_pages->release(m_shownPageUrl);
    m_shownPageUrl = m_targetUrl;
}

QPageLayout WebBrowser::pageLayout() const
{
    return m_printer->pageLayout();
}

void WebBrowser::setPageLayout(const QPageLayout &layout)
{
    m_printer->setPageLayout(layout);
}

void WebBrowser::ExecWB(int cmdID, int cmdexecopt, const QVariant &pvaIn, QVariant *pvaOut)
{
    Q_UNUSED(pvaOut);
    const bool prompt = cmdexecopt != OptDontPromptUser;
    switch (cmdID) {
    case CmdPrint:
        // Without a value in pvaIn the call does not wait for the printing to end.
        runPrint(prompt, pvaIn.isValid() && pvaIn.toInt() == PrintWaitForCompletion);
        break;
    case CmdPrintPreview:
        runPrintPreview();
        break;
    case CmdPageSetup:
        runPageSetup();
        break;
    default:
        break;
    }
}

void WebBrowser::runPageSetup()
{
    QPageSetupDialog dialog(m_printer, window());
    dialog.exec();
}

void WebBrowser::runPrint(bool prompt, bool wait)
{
    if (prompt) {
        QPrintDialog dialog(m_printer, window());
        // A cancelled dialog ends the call without a printFinished signal.
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The callbacks may run after this function has returned (no wait), so
    // they share their state through the heap.
    struct PrintWait
    {
        // Set even when nobody waits yet, so that runPrint does not enter a loop whose end has
        // already passed.
        bool finished = false;
        // Points to a local of runPrint, and is set only while that function waits in it.
        QEventLoop *loop = nullptr;
    };
    auto state = std::make_shared<PrintWait>();
    // Becomes null when the browser is destroyed; the callback then still ends the wait but emits
    // nothing.
    QPointer<WebBrowser> self(this);
    auto done = [self, state](bool ok) {
        state->finished = true;
        if (state->loop)
            state->loop->quit();
        if (self)
            Q_EMIT self->printFinished(ok);
    };
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        // Copied now, because the printer's file name may have changed by the time the PDF
        // arrives. An empty PDF counts as failure and leaves the file unopened, so an existing one
        // keeps its contents.
        const QString target = m_printer->outputFileName();
        m_view->page()->printToPdf([target, done](const QByteArray &pdf) {
            QFile out(target);
            done(!pdf.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size());
        }, m_printer->pageLayout());
    } else {
        // The handler has to disconnect itself, but the connection is known only after connect
        // returns, hence the shared holder. If it stayed connected, every later print or preview
        // of this view would report this job as finished again.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(m_view, &QWebEngineView::printFinished, this,
                              [connection, done](bool ok) {
                                  QObject::disconnect(*connection);
                                  done(ok);
                              });
        // The view goes on using the printer after this call returns, so it must be one that lives
        // on, not a local.
        m_view->print(m_printer);
    }
    // The nested loop keeps handling events, so other calls to this browser can run during the
    // wait. The pointer is cleared before the loop goes out of scope.
    if (wait && !state->finished) {
        QEventLoop loop;
        state->loop = &loop;
        loop.exec();
        state->loop = nullptr;
    }
}

void WebBrowser::runPrintPreview()
{
    QPrintPreviewDialog preview(m_printer, window());
    // The preview expects the pages to be drawn when this handler returns, but the view prints
    // asynchronously, so a nested loop holds the handler until printFinished.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) {
        QEventLoop loop;
        connect(m_view, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
        m_view->print(printer);
        loop.exec();
    });
    preview.exec();
}
