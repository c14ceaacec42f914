#pragma once

// What a program with browsers does around making its application object:
// the window program, norvalis-render --pdf and the tests alike.
class BrowserStartup
{
public:
    // Before the application object exists: the browser's URL scheme, shared
    // GL contexts for the web views, and the engine's start-up notes kept off
    // standard error.
    static void beforeApplication();
    // Right after it: numbers in stylesheets keep the C notation whatever the
    // user's locale.
    static void afterApplication();
};
