#pragma once

#include "ui/widgets/UrlOpener.h"

#include <QList>
#include <QUrl>

// Takes the place of the desktop's browser while it lives and keeps every
// address the program asked to open; puts the previous opener back at the end.
// Header only: the tests that use it link the widgets library anyway.
class OpenedUrls
{
public:
    OpenedUrls() : m_previous(UrlOpener::setHandler([this](const QUrl &url) { m_urls.append(url); })) {}
    ~OpenedUrls() { UrlOpener::setHandler(m_previous); }
    OpenedUrls(const OpenedUrls &) = delete;
    OpenedUrls &operator=(const OpenedUrls &) = delete;

    const QList<QUrl> &urls() const { return m_urls; }

private:
    QList<QUrl> m_urls;
    UrlOpener::Handler m_previous;
};
