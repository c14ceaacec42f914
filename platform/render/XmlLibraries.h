#pragma once

#include <libxslt/security.h>

// One-time, thread-safe setup of libxml2, libxslt, EXSLT and libcurl for the
// renderer: no external entity is ever loaded, files come through our loader,
// messages go to the render that caused them.
class XmlLibraries
{
public:
    static void ensureReady();

    // Forbids writing files, creating folders and writing to the network;
    // reading stays allowed (the loader decides what may be read).
    static xsltSecurityPrefsPtr securityPrefs();
};
