#pragma once

#include "engine/render/CompiledStylesheetCache.h"
#include "engine/render/RenderedPage.h"
#include "engine/render/TransformGuard.h"

#include <functional>

struct _xmlDoc;
class RenderSession;

// Applies a compiled stylesheet to an extract with writing forbidden and
// serialises the result as the stylesheet's xsl:output says. A transform that
// runs past the time or memory bound, or whose result is no longer wanted, is
// stopped.
class XsltTransform
{
public:
    // What becomes of the result tree and the transform's own memory once
    // the page is written: freed, or left to the process's imminent exit.
    enum class Memory { Freed, LeftToExit };

    // sizeHint: the expected size of the page, to reserve its buffer once.
    static RenderedPage apply(const CompiledStylesheetCache::Stylesheet &stylesheet, _xmlDoc *extract,
                              RenderSession &session, const QString &title, qsizetype sizeHint,
                              const TransformGuard::Limits &limits, const std::function<bool()> &stillWanted = {},
                              Memory memory = Memory::Freed);
};
