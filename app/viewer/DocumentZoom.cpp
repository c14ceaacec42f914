#include "app/viewer/DocumentZoom.h"

#include "ui/browser/WebBrowser.h"

#include <QEvent>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<qreal, 15> kSteps{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 3.0, 5.0};
// The page's width as it lays itself out: its content, the width it shows of
// it (without its scroll bar), both in the page's own pixels, the page's
// pixels per screen pixel, which tells the zoom it was laid out at, and its
// address.
const char kMeasure[] = "[document.documentElement.scrollWidth, document.documentElement.clientWidth, "
                        "window.devicePixelRatio, location.href]";
// A page that has not yet taken the view's width is measured again
// after this long, so many times at most.
constexpr int kRemeasureMs = 25;
constexpr int kStaleMeasures = 40;
// The page's scroll bar, at most, and rounding.
constexpr qreal kWidthSlack = 24;
// Zooms closer than this are the same.
constexpr qreal kFitStep = 0.005;

} // namespace

DocumentZoom::DocumentZoom(WebBrowser *browser, QObject *parent) : QObject(parent), m_browser(browser)
{
    // The engine may give a new page its own zoom: the session's one is put
    // back. A page to fit is measured at 100 %, the largest zoom it may get.
    connect(m_browser, &WebBrowser::documentComplete, this, [this] {
        m_contentWidth = 0;
        if (!m_fitting) {
            apply();
            return;
        }
        m_browser->view()->setZoomFactor(1.0);
        m_staleMeasures = 0;
        measureWidth();
    });
    m_browser->view()->installEventFilter(this);
    m_remeasure.setSingleShot(true);
    m_remeasure.setInterval(kRemeasureMs);
    connect(&m_remeasure, &QTimer::timeout, this, &DocumentZoom::measureWidth);
}

void DocumentZoom::zoomIn()
{
    const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), m_factor + 0.001);
    zoomByHand(next == kSteps.end() ? kSteps.back() : *next);
}

void DocumentZoom::zoomOut()
{
    const auto next = std::lower_bound(kSteps.begin(), kSteps.end(), m_factor - 0.001);
    zoomByHand(next == kSteps.begin() ? kSteps.front() : *(next - 1));
}

void DocumentZoom::reset()
{
    zoomByHand(1.0);
}

void DocumentZoom::fitToWidth()
{
    setFitting(true);
    m_announce = true;
    m_staleMeasures = 0;
    measureWidth();
}

int DocumentZoom::percent() const
{
    return int(std::lround(m_factor * 100));
}

void DocumentZoom::zoomByHand(qreal factor)
{
    setFitting(false);
    m_announce = false;
    setFactor(factor);
}

bool DocumentZoom::setFactor(qreal factor)
{
    if (qFuzzyCompare(factor, m_factor))
        return false;
    m_factor = factor;
    apply();
    Q_EMIT changed(percent());
    return true;
}

void DocumentZoom::setFitting(bool fitting)
{
    if (fitting == m_fitting)
        return;
    m_fitting = fitting;
    if (!fitting)
        m_remeasure.stop();
    Q_EMIT fittingWidthChanged(fitting);
}

void DocumentZoom::apply()
{
    m_browser->view()->setZoomFactor(m_factor);
}

bool DocumentZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (m_fitting && event->type() == QEvent::Resize && watched == m_browser->view()) {
        m_staleMeasures = 0;
        m_remeasure.start();
    }
    return QObject::eventFilter(watched, event);
}

// The page's scripts are off; the measure runs in the application's own world.
void DocumentZoom::measureWidth()
{
    const quint64 request = ++m_request;
    QPointer<DocumentZoom> self(this);
    m_browser->view()->page()->runJavaScript(QString::fromLatin1(kMeasure), QWebEngineScript::ApplicationWorld,
                                             [self, request](const QVariant &result) {
                                                 if (self)
                                                     self->widthMeasured(result, request);
                                             });
}

void DocumentZoom::widthMeasured(const QVariant &result, quint64 request)
{
    const QVariantList values = result.toList();
    if (!m_fitting || request != m_request || values.size() != 4)
        return;
    const qreal content = values[0].toReal();
    const qreal shown = values[1].toReal();
    const qreal pageZoom = values[2].toReal() / m_browser->view()->devicePixelRatioF();
    if (content <= 0 || shown <= 0 || pageZoom <= 0)
        return;
    const qreal available = shown * pageZoom;
    const int viewWidth = m_browser->view()->width();
    // The page before the one shown, or laid out for another width than the
    // view's: the page has not caught up yet. The zoom it was laid out at
    // does not matter.
    const bool stale = QUrl(values[3].toString()) != m_browser->view()->page()->url() || available > viewWidth + 1
                       || available < viewWidth - kWidthSlack * std::max<qreal>(1, pageZoom);
    if (stale) {
        if (++m_staleMeasures < kStaleMeasures)
            m_remeasure.start();
        return;
    }
    // Content wider than what is shown keeps its width, in the page's pixels,
    // at any zoom. Content that fits may be as wide as the page lets it be:
    // the width it took when it did not fit decides, and without one it is
    // tried at 100 %.
    if (content > shown + 1)
        m_contentWidth = content;
    const qreal fitted = m_contentWidth > 0 ? std::floor(available / m_contentWidth * 1000) / 1000 : 1.0;
    const bool changedZoom = setFactor(std::clamp(fitted, kSteps.front(), 1.0));
    if (!changedZoom)
        apply();
    if (m_contentWidth <= 0 && m_factor > pageZoom + kFitStep) {
        m_staleMeasures = 0;
        m_remeasure.start();
        return;
    }
    // The user who asked is told the zoom even when it stays as it was.
    if (m_announce && !changedZoom)
        Q_EMIT changed(percent());
    m_announce = false;
}
