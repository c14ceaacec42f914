#include "app/viewer/DocumentZoom.h"

#include "ui/browser/WebBrowser.h"

#include <QWebEngineView>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<qreal, 15> kSteps{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 3.0, 5.0};

} // namespace

DocumentZoom::DocumentZoom(WebBrowser *browser, QObject *parent) : QObject(parent), m_browser(browser)
{
    // The engine may give a new page its own zoom: the session's one is put back.
    connect(m_browser, &WebBrowser::documentComplete, this, &DocumentZoom::apply);
}

void DocumentZoom::zoomIn()
{
    const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), m_factor + 0.001);
    setFactor(next == kSteps.end() ? kSteps.back() : *next);
}

void DocumentZoom::zoomOut()
{
    const auto next = std::lower_bound(kSteps.begin(), kSteps.end(), m_factor - 0.001);
    setFactor(next == kSteps.begin() ? kSteps.front() : *(next - 1));
}

void DocumentZoom::reset()
{
    setFactor(1.0);
}

int DocumentZoom::percent() const
{
    return int(std::lround(m_factor * 100));
}

void DocumentZoom::setFactor(qreal factor)
{
    if (qFuzzyCompare(factor, m_factor))
        return;
    m_factor = factor;
    apply();
    Q_EMIT changed(percent());
}

void DocumentZoom::apply()
{
    m_browser->view()->setZoomFactor(m_factor);
}
