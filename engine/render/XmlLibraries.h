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

    // For a program whose application object took the user's locale (Qt does
    // on Unix): numbers go back to the C notation, the rest of the locale
    // stays. In a Russian locale libxml2 writes the numbers that stylesheets
    // compute as "54,3", which XPath itself then cannot read.
    static void keepNumbersInCNotation();
};
