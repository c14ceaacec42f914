#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>

class QWebEnginePage;

// Tells when a page loading into a web page has first painted some of its
// content, as the page itself records it (its first contentful paint), asked
// of it in the application's world every little while.
class FirstPaintWatch : public QObject
{
    Q_OBJECT
public:
    explicit FirstPaintWatch(QWebEnginePage *page, QObject *parent = nullptr);

    // Watches the page at url from now on, in place of any other.
    void watch(const QUrl &url);
    void stop();

Q_SIGNALS:
    // The page at the watched address has painted; the watch has ended.
    void painted();

private:
    void ask();

    QWebEnginePage *m_page;
    QTimer m_asking;
    QUrl m_url;
    // The watch an answer belongs to; a new watch makes older answers stale.
    quint64 m_watch = 0;
    bool m_waitingForAnswer = false;
};
