#pragma once

#include "platform/render/RenderedPage.h"

#include <QStringList>

// The page shown when an extract cannot be shown: the problem in one line and,
// folded below it, what the XML libraries reported.
class ErrorPage
{
public:
    static RenderedPage make(const QString &title, const QString &problem,
                             const QStringList &details = {});
};
