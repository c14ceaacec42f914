#include "ui/browser/SealedPage.h"

#include "ui/browser/BrowserContext.h"
#include "ui/browser/PageSchemeHandler.h"
#include "ui/browser/ScriptWatchdog.h"
#include "core/EventWait.h"

#include <QWebEngineCookieStore>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QTimer>

#include <memory>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// The engine hears of an ended renderer at once; this only guards the wait.
constexpr int kRendererEndTimeoutMs = 5000;

// True once the page has loaded and, after that, a zero-delay timer (which
// runs after those its load handlers set) and an animation frame have
// passed; where no frames are drawn (a hidden view), a short while instead.
// Asked again and again; the first ask after loading sets the timer.
const char kDrawnCheck[] = R"(
(function () {
    if (document.readyState !== 'complete')
        return false;
    if (window.norvalisSettled === undefined) {
        window.norvalisSettled = false;
        setTimeout(function () {
            var settle = function () { window.norvalisSettled = true; };
            requestAnimationFrame(function () { setTimeout(settle, 0); });
            setTimeout(settle, 200);
        }, 0);
    }
    return window.norvalisSettled;
})()
)";

// Removes the peer connections from the page's window and from the window of
// every frame it makes, before its script can reach them: as an element is
// put into a document (a listener on the window's capturing phase, which is
// the first there, runs before the caller goes on) and after document.write.
const char kNoPeerConnections[] = R"(
(function () {
    var seal = function (view) {
        try {
            if (view.norvalisSealed)
                return;
            Object.defineProperty(view, 'norvalisSealed', {value: true});
            delete view.RTCPeerConnection;
            delete view.webkitRTCPeerConnection;
            view.addEventListener('DOMNodeInserted', sweep, true);
            [view.Document.prototype, view.HTMLDocument.prototype].forEach(function (proto) {
                ['write', 'writeln'].forEach(function (name) {
                    var write = proto[name];
                    if (write)
                        proto[name] = function () {
                            var result = write.apply(this, arguments);
                            sweep();
                            return result;
                        };
                });
            });
        } catch (e) {}
    };
    var sweepFrom = function (view) {
        for (var i = 0; i < view.length; ++i) {
            seal(view[i]);
            sweepFrom(view[i]);
        }
    };
    var sweep = function () { sweepFrom(window.top); };
    seal(window);
    sweep();
})();
)";

} // namespace

SealedPage::SealedPage(BrowserContext &context, QObject *parent)
    : QWebEnginePage(context.profile(), parent), m_context(context), m_watchdog(new ScriptWatchdog(this))
{
    sealSettings();
    refuseRequests();
    removePeerConnections();
    connect(m_watchdog, &ScriptWatchdog::runaway, this, &SealedPage::stopRunaway);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (m_rendererEnding)
            announceStop();
    });
}

void SealedPage::sealProfile(QWebEngineProfile *profile)
{
    // The cookie filter also decides on local and session storage, IndexedDB
    // and the other stores of a page's own: no page keeps anything.
    profile->cookieStore()->setCookieFilter([](const QWebEngineCookieStore::FilterRequest &) { return false; });
}

void SealedPage::sealSettings()
{
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
}

// A peer connection asks servers of the page's choosing over UDP and TCP past
// every rule on requests: pages go without. Pages that run no script are not
// touched by it.
void SealedPage::removePeerConnections()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("norvalis-no-peer-connections"));
    script.setSourceCode(QString::fromUtf8(kNoPeerConnections));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    scripts().insert(script);
}

void SealedPage::refuseRequests()
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

bool SealedPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A page that runs scripts goes nowhere of its own accord: it is shown
    // where the browser loads it, and holds no frames.
    if (m_runsScripts && (type != NavigationTypeTyped || !isMainFrame)) {
        Q_EMIT navigationRefused(url);
        return false;
    }
    if (isMainFrame)
        prepareFor(url);
    return true;
}

// Scripts on or off before the page comes, and the watch on them.
void SealedPage::prepareFor(const QUrl &url)
{
    const PageSchemeHandler *pages = m_context.pages();
    m_url = url;
    m_runsScripts = pages->runsScripts(url);
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, m_runsScripts);
    if (!m_runsScripts) {
        m_watchdog->stop();
        return;
    }
    const RenderSettings render = m_context.renderService().settings();
    const qint64 megabytes = pages->pageBytes(url) >> 20;
    m_limitMs =
        int(qMin<qint64>(render.scriptTimeLimitMs + megabytes * render.scriptTimePerMegabyteMs, 24 * 60 * 60 * 1000));
    m_watchdog->watch(m_limitMs);
}

void SealedPage::stopRunaway()
{
    ++m_stops;
    m_runsScripts = false;
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    if (!endRenderer()) {
        announceStop();
        return;
    }
    // The page goes on once the engine knows its renderer has ended: a page
    // loaded before would be given to the ended one.
    m_rendererEnding = true;
    QTimer::singleShot(kRendererEndTimeoutMs, this, [this] {
        if (m_rendererEnding)
            announceStop();
    });
}

// The renderer is the only way to stop a script that never gives way; the
// engine starts another one for the next page.
bool SealedPage::endRenderer()
{
#ifdef Q_OS_UNIX
    const qint64 renderer = renderProcessPid();
    return renderer > 0 && renderer != qint64(getpid()) && ::kill(pid_t(renderer), SIGKILL) == 0;
#else
    return false;
#endif
}

void SealedPage::announceStop()
{
    m_rendererEnding = false;
    Q_EMIT scriptsStopped(m_url, QStringLiteral("Сценарии страницы работали без перерыва дольше %1 с и остановлены. "
                                                "Страница показана без них: то, что они рисуют (например, чертежи), "
                                                "не показано.")
                                     .arg((m_limitMs + 999) / 1000));
}

bool SealedPage::waitUntilDrawn(int timeoutMs)
{
    if (!m_runsScripts)
        return true;
    struct Check
    {
        bool asking = false;
        bool drawn = false;
    };
    auto check = std::make_shared<Check>();
    const quint64 stops = m_stops;
    EventWait::until(
        [this, check, stops] {
            if (m_stops != stops)
                return !m_rendererEnding;
            if (!check->asking) {
                check->asking = true;
                runJavaScript(QString::fromUtf8(kDrawnCheck), QWebEngineScript::ApplicationWorld,
                              [check](const QVariant &drawn) {
                                  check->asking = false;
                                  check->drawn = drawn.toBool();
                              });
            }
            return check->drawn;
        },
        timeoutMs);
    return check->drawn && m_stops == stops;
}

QWebEnginePage *SealedPage::createWindow(WebWindowType)
{
    Q_EMIT windowRefused();
    return nullptr;
}

QStringList SealedPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}

void SealedPage::javaScriptAlert(const QUrl &, const QString &) {}

bool SealedPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool SealedPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}
