#pragma once

#include "engine/render/CompiledStylesheetCache.h"
#include "engine/render/RenderProblem.h"
#include "engine/render/XmlErrorLog.h"

#include <optional>

class RenderSession;

// Loads a main stylesheet and compiles it with everything it includes and imports.
class StylesheetCompiler
{
public:
    struct Result
    {
        CompiledStylesheetCache::Stylesheet stylesheet;
        RenderProblem problem; // names the address that failed
        // The stylesheet or one of its parts could not be had (as opposed to
        // being had and found broken).
        bool unavailable = false;
    };

    // address: canonical; the session's loader reads every part.
    static Result compile(const QByteArray &address, RenderSession &session);

    // Why the stylesheet at address, or its part, could not be loaded, and
    // what the user can do; reason: the loader's words.
    static RenderProblem unavailableProblem(const QByteArray &address, const QString &reason,
                                            const QByteArray &part = {});
    // An error in the stylesheet at address (or in the part libxslt names);
    // consequence: what it means for the extract, and what to do.
    static RenderProblem stylesheetError(const QByteArray &address, const std::optional<XmlErrorLog::Entry> &error,
                                         const QString &consequence);
};
