#pragma once

#include "platform/render/CompiledStylesheetCache.h"
#include "platform/render/RenderedPage.h"

struct _xmlDoc;
class RenderSession;

// Applies a compiled stylesheet to an extract with writing forbidden and
// serialises the result as the stylesheet's xsl:output says.
class XsltTransform
{
public:
    // sizeHint: the expected size of the page, to reserve its buffer once.
    static RenderedPage apply(const CompiledStylesheetCache::Stylesheet &stylesheet, _xmlDoc *extract,
                              RenderSession &session, const QString &title, qsizetype sizeHint);
};
