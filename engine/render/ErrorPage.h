#pragma once

#include "engine/render/RenderProblem.h"
#include "engine/render/RenderedPage.h"

#include <QStringList>

struct _xmlDoc;

// The page shown when an extract cannot be shown: the problem and what to do
// about it in Russian, the library's own words below it in smaller type and,
// folded, everything the XML libraries reported.
class ErrorPage
{
public:
    static RenderedPage make(const QString &title, const RenderProblem &problem, const QStringList &log = {});
    // The extract's XML tree with the problem above it, so the data stays in
    // view, and in print, when its stylesheet cannot be had.
    static RenderedPage aboveTree(const QString &title, const RenderProblem &problem, const _xmlDoc *doc,
                                  qint64 sizeHint);
};
