#pragma once

#include <QWebEngineUrlRequestInterceptor>

class PageSchemeHandler;
class QWebEngineProfile;

// Keeps a shown page from reaching servers of its own choosing: it may load
// pictures, style sheets and frames from our scheme, and from the web only
// from the site its stylesheet came from. Otherwise a stylesheet could put an
// extract's data, or what it read elsewhere, into an image address and so
// send it to any server.
class PageResourcePolicy : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    // The policy installed on profile (installed on first use); pages are
    // looked up in pages.
    static PageResourcePolicy *forProfile(QWebEngineProfile *profile, const PageSchemeHandler *pages);

    // Qt calls this on the user-interface thread, where pages are published.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

Q_SIGNALS:
    void requestBlocked(const QUrl &url);

private:
    PageResourcePolicy(const PageSchemeHandler *pages, QObject *parent);

    const PageSchemeHandler *m_pages;
};
