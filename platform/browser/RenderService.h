#pragma once

#include "platform/browser/ExtractRenderer.h"

#include <QFuture>
#include <QThreadPool>

#include <memory>

// The renderer shared by every browser of the program, with the worker
// threads that run it off the user-interface thread.
class RenderService
{
public:
    static RenderService &instance();

    // Replaces the renderer; renders already running finish with the old one.
    void configure(const RenderSettings &settings);
    RenderSettings settings() const;

    QFuture<RenderedPage> renderAsync(const QString &extractPath);

private:
    RenderService();

    std::shared_ptr<ExtractRenderer> m_renderer;
    QThreadPool m_workers;
};
