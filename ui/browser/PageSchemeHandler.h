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

    // Keeps the page until it is released and returns the address that serves it.
    QUrl publish(const RenderedPage &page, const QString &extractPath);
    void release(const QUrl &pageUrl);
    // The site whose resources the page at pageUrl (or any address under its
    // host) may load; empty: none, or no such page.
    QByteArray resourceOrigin(const QUrl &pageUrl) const;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    struct PublishedPage
    {
        RenderedPage page;
        QString extractPath;
    };

    void serveNeighbourFile(QWebEngineUrlRequestJob *job, const PublishedPage &published);

    QHash<QString, PublishedPage> m_pages; // by host
    quint64 m_nextPage = 1;
};
