#pragma once

#include "platform/render/CompiledStylesheetCache.h"

#include <QString>

class RenderSession;

// Loads a main stylesheet and compiles it with everything it includes and imports.
class StylesheetCompiler
{
public:
    struct Result {
        CompiledStylesheetCache::Stylesheet stylesheet;
        QString errorText; // in Russian, names the address that failed
    };

    // address: canonical; the session's loader reads every part.
    static Result compile(const QByteArray &address, RenderSession &session);
};
