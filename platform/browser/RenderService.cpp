/*
 * Runs renders on a small thread pool and hands back futures, so callers do not block. The
 * renderer is held by shared pointer and can be swapped between requests.
 */
#include "platform/browser/RenderService.h"

#include <QtConcurrent/QtConcurrentRun>

RenderService &RenderService::instance()
{
    static RenderService service;
    return service;
}

RenderService::RenderService()
    : m_renderer(std::make_shared<ExtractRenderer>(RenderSettings::fromEnvironment()))
{
    // Two workers: a new navigation never waits behind a large render that
    // has already been superseded.
    m_workers.setMaxThreadCount(2);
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

QFuture<RenderedPage> RenderService::renderAsync(const QString &extractPath)
{
    // The task holds its own reference: configure may replace m_renderer while this render is
    // queued or running, and the worker never touches the member.
    std::shared_ptr<ExtractRenderer> renderer = m_renderer;
    return QtConcurrent::run(&m_workers, [renderer, extractPath] {
        return renderer->render(extractPath);
    });
}
