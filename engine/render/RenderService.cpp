#include "engine/render/RenderService.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A large extract's tree and transform are freed when its page is made, but
// the allocator keeps what they took for the worker thread that used it: the
// window would hold the memory of the largest extract shown so far. Given
// back on a worker of its own after the page has gone to the view (it takes a
// quarter of a second after a plan of 64 MB).
void returnFreedMemory(QThreadPool *workers, const QString &extractPath)
{
#ifdef __GLIBC__
    if (QFileInfo(extractPath).size() >= 4LL * 1024 * 1024)
        workers->start([] { malloc_trim(0); });
#else
    Q_UNUSED(workers);
    Q_UNUSED(extractPath);
#endif
}

} // namespace

RenderService::RenderService(const RenderSettings &settings) : m_renderer(std::make_shared<ExtractRenderer>(settings))
{
    // Three workers: a navigation's first sheets and its whole page side by
    // side, and superseded renders are skipped before they start, so a new
    // navigation waits at most for a render already running.
    m_workers.setMaxThreadCount(3);
    m_workers.setExpiryTimeout(-1);
}

void RenderService::configure(const RenderSettings &settings)
{
    m_renderer = std::make_shared<ExtractRenderer>(settings);
}

RenderSettings RenderService::settings() const
{
    return m_renderer->settings();
}

QFuture<RenderedPage> RenderService::renderAsync(const QString &extractPath, std::function<bool()> stillWanted,
                                                 ExtractRenderer::View view)
{
    std::shared_ptr<ExtractRenderer> renderer = m_renderer;
    QThreadPool *workers = &m_workers;
    return QtConcurrent::run(&m_workers, [renderer, extractPath, stillWanted, view, workers] {
        if (stillWanted && !stillWanted())
            return RenderedPage();
        RenderedPage page = renderer->render(extractPath, stillWanted, view);
        returnFreedMemory(workers, extractPath);
        return page;
    });
}

QFuture<RenderedPage> RenderService::renderFirstSheetsAsync(const QString &extractPath,
                                                            std::function<bool()> stillWanted,
                                                            ExtractRenderer::View view)
{
    std::shared_ptr<ExtractRenderer> renderer = m_renderer;
    return QtConcurrent::run(&m_workers, [renderer, extractPath, stillWanted, view] {
        if (stillWanted && !stillWanted())
            return RenderedPage();
        return renderer->renderFirstSheets(extractPath, stillWanted, view);
    });
}

void RenderService::cancelPending()
{
    m_workers.clear();
}
