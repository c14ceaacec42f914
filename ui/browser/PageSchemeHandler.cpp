#include "ui/browser/PageSchemeHandler.h"

#include "ui/browser/SealedPageContent.h"
#include "core/RegularFileReader.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

const QByteArray PageSchemeHandler::schemeName = "norvalis";

namespace {

// The site under which every page has its own host.
constexpr char pageSite[] = "norvalis.arpa";

// Pictures and style sheets next to an extract are small.
const qint64 maxNeighbourFileBytes = 64LL * 1024 * 1024;

} // namespace

void PageSchemeHandler::registerScheme()
{
    QWebEngineUrlScheme scheme(schemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not a local scheme: its pages may not reach file: addresses.
    scheme.setFlags(QWebEngineUrlScheme::Flags());
    QWebEngineUrlScheme::registerScheme(scheme);
}

PageSchemeHandler::PageSchemeHandler(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

QUrl PageSchemeHandler::publish(RenderedPage page, const QString &extractPath)
{
    SealedPageContent::seal(page);
    return store(page, extractPath);
}

QUrl PageSchemeHandler::store(const RenderedPage &page, const QString &extractPath)
{
    // Each page has an origin of its own, but all of them are one site (the
    // engine takes the site from the name under a known top-level domain, and
    // .arpa names are nobody's): one renderer process serves page after page,
    // where a site per page started a new process for every extract shown.
    const QString host = QStringLiteral("page-%1.%2").arg(m_nextPage++).arg(QLatin1String(pageSite));
    m_pages.insert(host, PublishedPage{page, extractPath});
    QUrl url;
    url.setScheme(QString::fromLatin1(schemeName));
    url.setHost(host);
    url.setPath(QLatin1Char('/') + QFileInfo(extractPath).fileName());
    return url;
}

QUrl PageSchemeHandler::publishWithoutScripts(const QUrl &pageUrl, const QString &notice)
{
    const auto found = m_pages.constFind(pageUrl.host());
    if (found == m_pages.constEnd())
        return {};
    const PublishedPage published = *found;
    return store(SealedPageContent::withoutScripts(published.page, notice), published.extractPath);
}

void PageSchemeHandler::release(const QUrl &pageUrl)
{
    m_pages.remove(pageUrl.host());
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const auto found = m_pages.constFind(url.host());
    if (found == m_pages.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (url.path() != QLatin1Char('/') + QFileInfo(found->extractPath).fileName()) {
        serveNeighbourFile(job, *found);
        return;
    }
    auto *body = new QBuffer(job);
    body->setData(found->page.html);
    job->reply(found->page.mimeType, body);
}

void PageSchemeHandler::serveNeighbourFile(QWebEngineUrlRequestJob *job, const PublishedPage &published)
{
    const QDir folder = QFileInfo(published.extractPath).absoluteDir();
    const QString relative = QDir::cleanPath(job->requestUrl().path().mid(1));
    const QString candidate = QDir::cleanPath(folder.absoluteFilePath(relative));
    const QString root = QDir::cleanPath(folder.absolutePath()) + QLatin1Char('/');
    const QString canonical = QFileInfo(candidate).canonicalFilePath();
    const QString canonicalRoot = QFileInfo(folder.absolutePath()).canonicalFilePath() + QLatin1Char('/');
    if (!candidate.startsWith(root) || canonical.isEmpty() || !canonical.startsWith(canonicalRoot)
        || !QFileInfo(canonical).isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Regular files only, and only so much: the view must not wait on a FIFO.
    const std::optional<QByteArray> bytes = RegularFileReader::readFile(canonical, maxNeighbourFileBytes, nullptr);
    if (!bytes) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto *body = new QBuffer(job);
    body->setData(*bytes);
    const QString mime = QMimeDatabase().mimeTypeForFile(canonical).name();
    job->reply(mime.toUtf8(), body);
}

QByteArray PageSchemeHandler::resourceOrigin(const QUrl &pageUrl) const
{
    const auto found = m_pages.constFind(pageUrl.host());
    return found == m_pages.constEnd() || found->page.runsScripts ? QByteArray() : found->page.resourceOrigin;
}

bool PageSchemeHandler::runsScripts(const QUrl &pageUrl) const
{
    const auto found = m_pages.constFind(pageUrl.host());
    return found != m_pages.constEnd() && found->page.runsScripts;
}

qint64 PageSchemeHandler::pageBytes(const QUrl &pageUrl) const
{
    const auto found = m_pages.constFind(pageUrl.host());
    return found == m_pages.constEnd() ? 0 : found->page.html.size();
}
