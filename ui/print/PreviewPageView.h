#pragma once

#include "ui/print/PreviewImageCache.h"
#include "ui/print/PreviewPageLayout.h"

#include <QAbstractScrollArea>
#include <QThreadPool>

#include <utility>

class PreviewPages;

// Shows the pages of a preview in a column (one page to a row) or a grid
// (as many to a row as fit), laid out from their sizes alone. Only the pages
// in sight and next to them are rendered, at the view's scale and pixel
// ratio, on a thread of the view's own, one page at a time; the pictures
// are kept within a number of bytes. A page not rendered yet shows as a white
// sheet in its frame, or as its picture at another scale, scaled.
class PreviewPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PreviewPageView(QWidget *parent = nullptr);
    ~PreviewPageView() override;

    PreviewPages *pages() const { return m_pages; }
    int pageCount() const;
    // The page the user is on, from 1 (0 with no pages): the one moved to,
    // or the one nearest to the view's middle once the user scrolls. It stays
    // while the pages are cleared and others come.
    int currentPage() const;
    void setCurrentPage(int page);
    bool showsAllPages() const { return m_grid; }
    // Pixels (device independent) per point.
    qreal zoom() const { return m_zoom; }
    // The pages in sight, from 1: {first, last}, first > last for none.
    std::pair<int, int> pagesInView() const;
    // True when every page in sight is drawn as rendered at the view's
    // scale; pagesInViewDrawn() says when it becomes so.
    Q_INVOKABLE bool arePagesInViewDrawn() const;
    qint64 cacheBytes() const { return m_cache.bytes(); }
    qint64 cacheLimit() const { return m_cache.limit(); }
    void setCacheLimit(qint64 bytes);

public Q_SLOTS:
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    // The page the user is on, whole.
    void fitInView();
    // A column of pages, the page the user is on whole.
    void showOnePage();
    // A grid of all the pages in sight, as small as they need, to a bound.
    void showAllPages();

Q_SIGNALS:
    void currentPageChanged(int page);
    // Every page in sight has its picture at the view's scale (the next
    // paint shows them).
    void pagesInViewDrawn();
    // A page (from 1) was rendered at pixels.
    void pageRendered(int page, const QSize &pixels);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Fit { Width, Page, AllPages, None };

    void setZoom(Fit fit, qreal zoom);
    qreal fittedZoom(const QList<QSizeF> &sizes) const;
    void relayout();
    void pagesChanged();
    QRect visibleArea() const;
    QSize renderPixels(int page) const;
    bool hasPicture(int page) const;
    void scheduleWork();
    void startSizes();
    void startRender(int page, const QSize &pixels);
    void takePicture(quint64 generation, int page, const QImage &image);
    void announceIfDrawn();
    void setCurrent(int page);

    PreviewPages *m_pages;
    PreviewPageLayout m_layout;
    PreviewImageCache m_cache;
    Fit m_fit = Fit::Width;
    qreal m_zoom = 1;
    bool m_grid = false;
    int m_current = 0; // from 0
    bool m_ownScroll = false;
    bool m_busy = false; // a work runs on the thread
    bool m_announced = false;
    qreal m_pixelRatio = 1;
    quint64 m_generation = 0;
    // Last, so that it goes first: the work running is waited for.
    QThreadPool m_worker;
};
