/*
 * Filters the network requests of a profile's pages: own-scheme, data: and about: addresses pass
 * at once, and any other must match the one origin that the page handler holds for the asking
 * page. The rest are blocked and announced by a signal.
 */
#include "ui/browser/PageResourcePolicy.h"

#include "ui/browser/PageSchemeHandler.h"
#include "engine/render/ResourceAddress.h"

#include <QWebEngineProfile>

namespace {

bool isOwnOrInert(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String(PageSchemeHandler::schemeName) || scheme == QLatin1String("data")
           || scheme == QLatin1String("about");
}

} // namespace

PageResourcePolicy *PageResourcePolicy::forProfile(QWebEngineProfile *profile, const PageSchemeHandler *pages)
{
    // The policy is a direct child of the profile, so this search finds it on later calls; the
    // pages argument then goes unused, and the first caller's handler stays in force.
    if (auto *installed = profile->findChild<PageResourcePolicy *>(QString(), Qt::FindDirectChildrenOnly))
        return installed;
    auto *policy = new PageResourcePolicy(pages, profile);
    profile->setUrlRequestInterceptor(policy);
    return policy;
}

PageResourcePolicy::PageResourcePolicy(const PageSchemeHandler *pages, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_pages(pages)
{}

void PageResourcePolicy::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl request = info.requestUrl();
    if (isOwnOrInert(request))
        return;
    // The page that asks: the top frame's, or for a navigation of the top
    // frame the one that started it.
    const QString ownScheme = QLatin1String(PageSchemeHandler::schemeName);
    const QUrl page = info.firstPartyUrl().scheme() == ownScheme ? info.firstPartyUrl() : info.initiator();
    const QByteArray allowed = page.scheme() == ownScheme ? m_pages->resourceOrigin(page) : QByteArray();
    // An empty origin means no web access, as for a released page or one running scripts, so it
    // must not count as a match.
    if (!allowed.isEmpty() && ResourceAddress::origin(request) == allowed)
        return;
    info.block(true);
    Q_EMIT requestBlocked(request);
}
