#pragma once

#include "engine/render/RenderedPage.h"

#include <QHash>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// Serves rendered extracts to the web views under the "norvalis" scheme.
// A page lives at norvalis://page-N.norvalis.arpa/<file name>; any other path
// under the same host is a file next to the extract (a picture or style sheet
// the page names), served only from inside the extract's folder.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    static const QByteArray schemeName;

    // Declares the scheme; must run before the application object is created.
    static void registerScheme();

    explicit PageSchemeHandler(QObject *parent = nullptr);

    // Keeps the page, sealed (SealedPageContent), until it is released and
    // returns the address that serves it.
    QUrl publish(RenderedPage page, const QString &extractPath);
    // Publishes the page at pageUrl again with its scripts off and notice at
    // its top; empty when there is no such page.
    QUrl publishWithoutScripts(const QUrl &pageUrl, const QString &notice);
    void release(const QUrl &pageUrl);
    // The site whose resources the page at pageUrl (or any address under its
    // host) may load; empty: none, or no such page.
    // A page that runs scripts loads nothing from the web.
    QByteArray resourceOrigin(const QUrl &pageUrl) const;
    // The page at pageUrl runs its scripts; its size in bytes.
    bool runsScripts(const QUrl &pageUrl) const;
    qint64 pageBytes(const QUrl &pageUrl) const;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    struct PublishedPage
    {
        RenderedPage page;
        QString extractPath;
    };

    QUrl store(const RenderedPage &page, const QString &extractPath);
    void serveNeighbourFile(QWebEngineUrlRequestJob *job, const PublishedPage &published);

    QHash<QString, PublishedPage> m_pages; // by host
    quint64 m_nextPage = 1;
};
