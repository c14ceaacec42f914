// The print preview's page view on its own: what it renders and keeps while
// pages come in and the user scrolls and zooms.
#include "PdfPages.h"
#include "TestTimeouts.h"
#include "ui/print/PreviewImageCache.h"
#include "ui/print/PreviewPageLayout.h"
#include "ui/print/PreviewPageView.h"
#include "ui/print/PreviewPages.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray pdfOfPages(int pages, Qt::GlobalColor shade)
{
    return PdfPages::filled(pages, shade);
}

void waitForPagesDrawn(PreviewPageView *view, const char *what)
{
    QSignalSpy drawn(view, &PreviewPageView::pagesInViewDrawn);
    if (!view->arePagesInViewDrawn())
        QVERIFY2(drawn.wait(kDocumentTimeoutMs), what);
}

// How dark the middle of the view is, 0 (white) to 255 (black).
int darknessOfMiddle(PreviewPageView *view)
{
    const QImage image = view->viewport()->grab().toImage();
    return 255 - qGray(image.pixel(image.rect().center()));
}

// A page rendered and the pages in sight then.
struct Render
{
    int page;
    QSize pixels;
    std::pair<int, int> inView;
};

} // namespace

class PreviewViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void scrollingRendersOnlyThePagesInSightWithinTheBound();
    void appendingPagesRendersNoPageAgain();
    void zoomCommandsRenderAtTheirScale();
    void clearingWhileAPageRendersDropsItsPicture();
    void cacheLetsGoOfTheOldestOutOfSight();

private:
    void showView();

    std::unique_ptr<PreviewPageView> view;
    QList<Render> renders;
};

void PreviewViewTest::init()
{
    view = std::make_unique<PreviewPageView>();
    renders.clear();
    connect(view.get(), &PreviewPageView::pageRendered, this, [this](int page, const QSize &pixels) {
        renders.append({page, pixels, view->pagesInView()});
    });
}

void PreviewViewTest::cleanup()
{
    view.reset();
}

void PreviewViewTest::showView()
{
    view->resize(600, 800);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

// Hundreds of pages in parts: scrolling from the first to the last renders
// each page only while it is in sight or next to it, and the pictures kept
// stay within their bound; the page the user is on follows the scroll.
void PreviewViewTest::scrollingRendersOnlyThePagesInSightWithinTheBound()
{
    showView();
    for (int part = 0; part < 30; ++part)
        view->pages()->append(pdfOfPages(10, Qt::white));
    QCOMPARE(view->pageCount(), 300);
    waitForPagesDrawn(view.get(), "the first pages were not drawn");
    QCOMPARE(view->currentPage(), 1);
    // Room for three pictures of pages: the two in sight and one more.
    const QSize pixels = renders.value(0).pixels;
    view->setCacheLimit(3LL * pixels.width() * pixels.height() * 4);
    QScrollBar *bar = view->verticalScrollBar();
    int lastPage = 1;
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep() / 2);
        waitForPagesDrawn(view.get(), "the pages in sight were not drawn while scrolling");
        QVERIFY2(view->cacheBytes() <= view->cacheLimit(), qPrintable(QString::number(view->cacheBytes())));
        const auto [first, last] = view->pagesInView();
        QVERIFY2(view->currentPage() >= first && view->currentPage() <= last, "the current page is not in sight");
        QVERIFY2(view->currentPage() >= lastPage, "the current page went back while scrolling down");
        lastPage = view->currentPage();
    }
    QCOMPARE(view->currentPage(), 300);
    QCOMPARE(view->pagesInView().second, 300);
    QVERIFY(renders.size() >= 300);
    for (const Render &render : std::as_const(renders)) {
        QVERIFY2(render.page >= render.inView.first - 1 && render.page <= render.inView.second + 1,
                 qPrintable(QStringLiteral("page %1 rendered with pages %2 to %3 in sight")
                                .arg(render.page)
                                .arg(render.inView.first)
                                .arg(render.inView.second)));
        QCOMPARE(render.pixels, pixels);
    }
}

// A part coming in extends the layout: the pages in sight stay drawn, with
// nothing rendered again, and the user stays where they are.
void PreviewViewTest::appendingPagesRendersNoPageAgain()
{
    showView();
    view->pages()->append(pdfOfPages(3, Qt::white));
    view->setCurrentPage(2);
    waitForPagesDrawn(view.get(), "the first part was not drawn");
    const int scrolled = view->verticalScrollBar()->value();
    for (int part = 0; part < 20; ++part) {
        view->pages()->append(pdfOfPages(3, Qt::white));
        QVERIFY(view->arePagesInViewDrawn());
    }
    QCOMPARE(view->pageCount(), 63);
    QCOMPARE(view->currentPage(), 2);
    QCOMPARE(view->verticalScrollBar()->value(), scrolled);
}

// Each zoom command renders the pages at its scale, with the page the user is on in sight.
void PreviewViewTest::zoomCommandsRenderAtTheirScale()
{
    showView();
    view->pages()->append(pdfOfPages(4, Qt::white));
    waitForPagesDrawn(view.get(), "the pages were not drawn");
    const QSize room = view->viewport()->size() - QSize(2, 2) * PreviewPageLayout::kGap;
    const auto lastRendered = [this](int page) {
        for (auto render = renders.crbegin(); render != renders.crend(); ++render) {
            if (render->page == page)
                return render->pixels;
        }
        return QSize();
    };
    // At first the width.
    QCOMPARE(lastRendered(1).width(), room.width());
    const int fitWidth = lastRendered(1).width();
    view->zoomIn();
    waitForPagesDrawn(view.get(), "not drawn after zooming in");
    QVERIFY2(qAbs(lastRendered(1).width() - fitWidth * 1.25) <= 1,
             qPrintable(QString::number(lastRendered(1).width())));
    view->zoomOut();
    view->zoomOut();
    waitForPagesDrawn(view.get(), "not drawn after zooming out");
    QVERIFY2(qAbs(lastRendered(1).width() - fitWidth / 1.25) <= 1,
             qPrintable(QString::number(lastRendered(1).width())));
    view->setCurrentPage(3);
    view->fitInView();
    waitForPagesDrawn(view.get(), "not drawn after fitting the page");
    QCOMPARE(view->currentPage(), 3);
    QVERIFY(lastRendered(3).height() <= room.height());
    QVERIFY(lastRendered(3).height() >= room.height() - 1);
    QCOMPARE(view->pagesInView(), std::make_pair(3, 3));
    view->showAllPages();
    waitForPagesDrawn(view.get(), "not drawn with all the pages");
    QVERIFY(view->showsAllPages());
    QCOMPARE(view->pagesInView(), std::make_pair(1, 4));
    QVERIFY(lastRendered(4).width() < fitWidth / 2);
    view->showOnePage();
    waitForPagesDrawn(view.get(), "not drawn with one page");
    QVERIFY(!view->showsAllPages());
    QCOMPARE(view->pagesInView().first, view->pagesInView().second);
    view->fitToWidth();
    waitForPagesDrawn(view.get(), "not drawn after fitting the width");
    QCOMPARE(lastRendered(view->currentPage()).width(), fitWidth);
}

// The pages cleared while one of them renders: its picture never shows for
// the pages that come in their place, and the user stays on their page.
void PreviewViewTest::clearingWhileAPageRendersDropsItsPicture()
{
    showView();
    view->pages()->append(pdfOfPages(3, Qt::black));
    view->setCurrentPage(2);
    view->showOnePage(); // renders page 2 on its thread
    view->pages()->clear();
    QCOMPARE(view->pageCount(), 0);
    view->pages()->append(pdfOfPages(3, Qt::white));
    waitForPagesDrawn(view.get(), "the pages in place of those cleared were not drawn");
    QCOMPARE(view->currentPage(), 2);
    QVERIFY2(darknessOfMiddle(view.get()) < 64, "a picture of a page cleared shows");
    view->pages()->clear();
    view->pages()->append(pdfOfPages(3, Qt::black));
    waitForPagesDrawn(view.get(), "the black pages were not drawn");
    QVERIFY2(darknessOfMiddle(view.get()) > 192, "the black pages do not show");
}

void PreviewViewTest::cacheLetsGoOfTheOldestOutOfSight()
{
    const QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    const qint64 bytes = picture.sizeInBytes();
    PreviewImageCache cache(3 * bytes);
    for (int page = 0; page < 3; ++page)
        cache.put(page, picture, 0, 0);
    cache.image(1); // page 2 is now the oldest out of sight
    cache.put(3, picture, 0, 0);
    QCOMPARE(cache.bytes(), 3 * bytes);
    QVERIFY(!cache.image(0).isNull());
    QVERIFY(cache.image(2).isNull());
    // The pages in sight stay past the bound.
    cache.setLimit(bytes);
    cache.trim(0, 1);
    QCOMPARE(cache.count(), 2);
    QVERIFY(!cache.image(0).isNull() && !cache.image(1).isNull());
    cache.put(1, QImage(20, 10, QImage::Format_ARGB32_Premultiplied), 0, 1);
    QCOMPARE(cache.bytes(), 3 * bytes);
}

QTEST_MAIN(PreviewViewTest)
#include "tst_previewview.moc"
