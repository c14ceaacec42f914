#include "ui/widgets/UrlOpener.h"

#include <QDesktopServices>

#include <utility>

namespace {

UrlOpener::Handler &installedHandler()
{
    static UrlOpener::Handler handler;
    return handler;
}

} // namespace

void UrlOpener::open(const QUrl &url)
{
    // The outcome is not reported: a site that cannot be opened is the browser's affair.
    if (const Handler &handler = installedHandler())
        handler(url);
    else
        QDesktopServices::openUrl(url);
}

UrlOpener::Handler UrlOpener::setHandler(Handler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}
