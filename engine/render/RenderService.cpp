#include "engine/render/RenderService.h"

#include <QtConcurrent/QtConcurrentRun>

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
    return QtConcurrent::run(&m_workers, [renderer, extractPath, stillWanted, view] {
        if (stillWanted && !stillWanted())
            return RenderedPage();
        return renderer->render(extractPath, stillWanted, view);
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
