#include "ui/print/PreviewPageView.h"

#include "ui/print/PreviewPages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr qreal kMinZoom = 0.1;
constexpr qreal kMaxZoom = 6;
constexpr qreal kZoomStep = 1.25;
// "Все страницы" makes pages no narrower than this (an A4 page: 100 pixels).
constexpr qreal kMinAllPagesZoom = 100 / 595.0;
// The sizes of pages are read this many at a time.
constexpr int kSizesAtATime = 256;
// A picture larger than this is rendered smaller and drawn scaled up.
constexpr qint64 kMaxPicturePixels = 16 * 1024 * 1024;
constexpr qint64 kCacheBytes = 64 * 1024 * 1024;

} // namespace

PreviewPageView::PreviewPageView(QWidget *parent)
    : QAbstractScrollArea(parent), m_pages(new PreviewPages(this)), m_cache(kCacheBytes)
{
    m_worker.setMaxThreadCount(1);
    m_pixelRatio = devicePixelRatioF();
    setFrameShape(QFrame::NoFrame);
    // Always there, so that fitting the width does not make it come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_pages, &PreviewPages::pagesChanged, this, &PreviewPageView::pagesChanged);
    connect(m_pages, &PreviewPages::sizesChanged, this, &PreviewPageView::relayout);
}

PreviewPageView::~PreviewPageView()
{
    // Its answer, if any, is dropped with this view's events.
    m_worker.waitForDone();
}

int PreviewPageView::pageCount() const
{
    return m_pages->pageCount();
}

int PreviewPageView::currentPage() const
{
    return m_layout.pageCount() > 0 ? qMin(m_current, m_layout.pageCount() - 1) + 1 : 0;
}

void PreviewPageView::setCurrent(int page)
{
    if (page == m_current)
        return;
    m_current = page;
    Q_EMIT currentPageChanged(page + 1);
}

void PreviewPageView::setCurrentPage(int page)
{
    if (m_layout.pageCount() == 0)
        return;
    setCurrent(qBound(1, page, m_layout.pageCount()) - 1);
    m_ownScroll = true;
    verticalScrollBar()->setValue(m_layout.pageRect(m_current).top() - PreviewPageLayout::kGap);
    m_ownScroll = false;
    m_announced = false;
    viewport()->update();
    scheduleWork();
}

std::pair<int, int> PreviewPageView::pagesInView() const
{
    const auto [first, last] = m_layout.pagesIn(visibleArea());
    return {first + 1, last + 1};
}

QRect PreviewPageView::visibleArea() const
{
    return QRect(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
}

void PreviewPageView::setCacheLimit(qint64 bytes)
{
    m_cache.setLimit(bytes);
    const auto [first, last] = m_layout.pagesIn(visibleArea());
    m_cache.trim(first, last);
}

void PreviewPageView::zoomIn()
{
    setZoom(Fit::None, m_zoom * kZoomStep);
}

void PreviewPageView::zoomOut()
{
    setZoom(Fit::None, m_zoom / kZoomStep);
}

void PreviewPageView::fitToWidth()
{
    setZoom(Fit::Width, m_zoom);
}

void PreviewPageView::fitInView()
{
    setZoom(Fit::Page, m_zoom);
}

void PreviewPageView::showOnePage()
{
    m_grid = false;
    setZoom(Fit::Page, m_zoom);
}

void PreviewPageView::showAllPages()
{
    m_grid = true;
    setZoom(Fit::AllPages, m_zoom);
}

void PreviewPageView::setZoom(Fit fit, qreal zoom)
{
    m_fit = fit;
    m_zoom = qBound(kMinZoom, zoom, kMaxZoom);
    relayout();
    // A page moved to stays in sight from its top.
    if (fit != Fit::None)
        setCurrentPage(currentPage());
}

qreal PreviewPageView::fittedZoom(const QList<QSizeF> &sizes) const
{
    const QSizeF room = viewport()->size() - QSizeF(2, 2) * PreviewPageLayout::kGap;
    const QSizeF largest = PreviewPageLayout::largest(sizes);
    if (sizes.isEmpty() || largest.isEmpty() || room.isEmpty())
        return m_zoom;
    qreal zoom = m_zoom;
    switch (m_fit) {
    case Fit::Width:
        zoom = room.width() / largest.width();
        break;
    case Fit::Page: {
        const QSizeF page = sizes[qMin(m_current, int(sizes.size()) - 1)];
        if (!page.isEmpty())
            zoom = qMin(room.width() / page.width(), room.height() / page.height());
        break;
    }
    case Fit::AllPages: {
        // The most columns' zoom at which all the rows fit the height.
        const qreal gap = PreviewPageLayout::kGap;
        const QSizeF view = viewport()->size();
        zoom = 0;
        for (int columns = 1; columns <= sizes.size(); ++columns) {
            const int rows = int((sizes.size() + columns - 1) / columns);
            zoom = qMax(zoom, qMin((view.width() - (columns + 1) * gap) / (columns * largest.width()),
                                   (view.height() - (rows + 1) * gap) / (rows * largest.height())));
        }
        zoom = qMax(zoom, kMinAllPagesZoom);
        break;
    }
    case Fit::None:
        break;
    }
    return qBound(kMinZoom, zoom, kMaxZoom);
}

void PreviewPageView::pagesChanged()
{
    if (m_generation != m_pages->generation()) {
        // Cleared: the pictures are of pages gone; the work running is dropped.
        m_generation = m_pages->generation();
        m_cache.clear();
    }
    relayout();
}

// Lays the pages out again, the page the user is on staying where it is in
// the view (or coming to its top when it was not laid out).
void PreviewPageView::relayout()
{
    const bool anchored = m_current < m_layout.pageCount();
    qreal within = 0; // where the view's top is, in the current page's heights from its top
    if (anchored) {
        const QRect page = m_layout.pageRect(m_current);
        within = (verticalScrollBar()->value() - page.top()) / qreal(qMax(1, page.height()));
    }
    const QList<QSizeF> sizes = m_pages->pointSizes();
    m_zoom = fittedZoom(sizes);
    m_layout.lay(sizes, m_zoom, viewport()->width(), m_grid);
    m_ownScroll = true;
    const QSize content = m_layout.contentSize();
    horizontalScrollBar()->setRange(0, qMax(0, content.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, qMax(0, content.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    if (m_layout.pageCount() > 0) {
        setCurrent(qMin(m_current, m_layout.pageCount() - 1));
        const QRect page = m_layout.pageRect(m_current);
        verticalScrollBar()->setValue(anchored ? page.top() + int(std::lround(within * page.height()))
                                               : page.top() - PreviewPageLayout::kGap);
    }
    m_ownScroll = false;
    m_announced = false;
    viewport()->update();
    scheduleWork();
}

void PreviewPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PreviewPageView::scrollContentsBy(int, int)
{
    viewport()->update();
    if (m_ownScroll)
        return;
    m_announced = false;
    const int page = m_layout.pageNear(visibleArea().center());
    if (page >= 0)
        setCurrent(page);
    scheduleWork();
}

void PreviewPageView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    if (event->angleDelta().y() > 0)
        zoomIn();
    else if (event->angleDelta().y() < 0)
        zoomOut();
    event->accept();
}

// The picture's size in pixels for page (from 0) as laid out.
QSize PreviewPageView::renderPixels(int page) const
{
    QSizeF pixels = QSizeF(m_layout.pageRect(page).size()) * m_pixelRatio;
    const qreal area = pixels.width() * pixels.height();
    if (area > kMaxPicturePixels)
        pixels *= std::sqrt(kMaxPicturePixels / area);
    return pixels.toSize().expandedTo(QSize(1, 1));
}

bool PreviewPageView::hasPicture(int page) const
{
    return m_cache.imageSize(page) == renderPixels(page);
}

bool PreviewPageView::arePagesInViewDrawn() const
{
    const auto [first, last] = m_layout.pagesIn(visibleArea());
    for (int page = first; page <= last; ++page) {
        if (page >= m_pages->sizesRead() || !hasPicture(page))
            return false;
    }
    return true;
}

void PreviewPageView::announceIfDrawn()
{
    if (!m_announced && arePagesInViewDrawn()) {
        m_announced = true;
        Q_EMIT pagesInViewDrawn();
    }
}

// Starts the next work, if none runs: the pages' sizes first, then the
// pictures of the pages in sight, then of those half a view above and below
// while the pictures kept have room for them.
void PreviewPageView::scheduleWork()
{
    if (m_busy || m_layout.pageCount() == 0) {
        announceIfDrawn();
        return;
    }
    if (m_pages->sizesRead() < m_pages->pageCount()) {
        startSizes();
        return;
    }
    const QRect area = visibleArea();
    const auto [first, last] = m_layout.pagesIn(area);
    for (int page = first; page <= last; ++page) {
        if (!hasPicture(page)) {
            startRender(page, renderPixels(page));
            return;
        }
    }
    announceIfDrawn();
    const auto [nearFirst, nearLast] = m_layout.pagesIn(area.adjusted(0, -area.height() / 2, 0, area.height() / 2));
    QList<int> near;
    for (int page = last + 1; page <= nearLast; ++page)
        near.append(page);
    for (int page = first - 1; page >= nearFirst; --page)
        near.append(page);
    for (int page : std::as_const(near)) {
        const QSize pixels = renderPixels(page);
        const qint64 bytes = qint64(pixels.width()) * pixels.height() * 4;
        if (hasPicture(page))
            continue;
        if (m_cache.bytes() + bytes > m_cache.limit())
            return;
        startRender(page, pixels);
        return;
    }
}

// The work goes back with its answer to this view's thread, where what it
// holds is let go; an answer for pages cleared since is dropped.
void PreviewPageView::startSizes()
{
    m_busy = true;
    const quint64 generation = m_pages->generation();
    const int from = m_pages->sizesRead();
    m_worker.start([this, work = m_pages->sizeWork(kSizesAtATime), generation, from]() mutable {
        const QList<QSizeF> sizes = work();
        QMetaObject::invokeMethod(
            this,
            [this, work = std::move(work), generation, from, sizes] {
                m_busy = false;
                m_pages->takeSizes(generation, from, sizes);
                scheduleWork();
            },
            Qt::QueuedConnection);
    });
}

void PreviewPageView::startRender(int page, const QSize &pixels)
{
    m_busy = true;
    const quint64 generation = m_pages->generation();
    const qreal ratio = m_pixelRatio;
    m_worker.start([this, work = m_pages->renderWork(page, pixels), generation, page, ratio]() mutable {
        QImage image = work();
        image.setDevicePixelRatio(ratio);
        QMetaObject::invokeMethod(
            this, [this, work = std::move(work), generation, page, image] { takePicture(generation, page, image); },
            Qt::QueuedConnection);
    });
}

void PreviewPageView::takePicture(quint64 generation, int page, const QImage &image)
{
    m_busy = false;
    if (generation == m_pages->generation() && !image.isNull()) {
        const auto [first, last] = m_layout.pagesIn(visibleArea());
        m_cache.put(page, image, first, last);
        Q_EMIT pageRendered(page + 1, image.size());
        viewport()->update(m_layout.pageRect(page).translated(-visibleArea().topLeft()));
    }
    scheduleWork();
}

void PreviewPageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const QPoint offset = visibleArea().topLeft();
    const auto [first, last] = m_layout.pagesIn(event->rect().translated(offset));
    painter.setPen(palette().color(QPalette::Shadow));
    for (int page = first; page <= last; ++page) {
        const QRect rect = m_layout.pageRect(page).translated(-offset);
        if (!rect.adjusted(-1, -1, 1, 1).intersects(event->rect()))
            continue;
        painter.drawRect(rect.adjusted(-1, -1, 0, 0));
        const QImage image = m_cache.image(page);
        if (image.isNull())
            painter.fillRect(rect, Qt::white);
        else
            painter.drawImage(rect, image);
    }
    // Moved to a screen of another pixel ratio: rendered again for it.
    if (!qFuzzyCompare(devicePixelRatioF(), m_pixelRatio)) {
        m_pixelRatio = devicePixelRatioF();
        m_announced = false;
        scheduleWork();
    }
}
