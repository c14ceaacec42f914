#pragma once

#include "engine/render/ExtractRenderer.h"

#include <QFuture>
#include <QThreadPool>

#include <functional>
#include <memory>

// The renderer shared by the browsers of a program, with the worker threads
// that run it off the user-interface thread.
class RenderService
{
public:
    explicit RenderService(const RenderSettings &settings);

    // Replaces the renderer; renders already running finish with the old one.
    void configure(const RenderSettings &settings);
    RenderSettings settings() const;

    // Renders on a worker thread. A render whose `stillWanted` says no by
    // the time a worker takes it up is skipped (its result is empty); one
    // that is running stops its stylesheet when it says no.
    QFuture<RenderedPage> renderAsync(const QString &extractPath, std::function<bool()> stillWanted = {},
                                      ExtractRenderer::View view = ExtractRenderer::View::Document);
    // The first sheets of a large extract (ExtractRenderer::renderFirstSheets)
    // on a worker thread, skipped as renderAsync is.
    QFuture<RenderedPage> renderFirstSheetsAsync(const QString &extractPath, std::function<bool()> stillWanted = {},
                                                 ExtractRenderer::View view = ExtractRenderer::View::Document);
    // Drops the renders that no worker has taken up yet.
    void cancelPending();
    // Waits until no render runs or waits; false when one still does after msecs.
    bool waitForIdle(int msecs) { return m_workers.waitForDone(msecs); }

private:
    std::shared_ptr<ExtractRenderer> m_renderer;
    QThreadPool m_workers;
};
