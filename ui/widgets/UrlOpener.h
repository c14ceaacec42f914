#pragma once

#include <QUrl>

#include <functional>

// Opens web addresses in the user's browser, and local files and folders with
// the desktop's application for them, and does not wait for it. Tests put a
// handler of their own in its place to see the requests.
class UrlOpener
{
public:
    using Handler = std::function<void(const QUrl &)>;

    static void open(const QUrl &url);

    // Installs `handler` (an empty one restores the desktop's browser) and
    // returns the one it replaces.
    static Handler setHandler(Handler handler);
};
