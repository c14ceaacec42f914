/*
 * Polls a web page by script until it reports a first contentful paint at the watched address,
 * then emits painted() once and stops. The timer drives ask(), which keeps at most one question
 * open; stop() raises m_watch, so that answers to earlier questions are dropped.
 */
#include "ui/browser/FirstPaintWatch.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

constexpr int kAskEveryMs = 50;

// The page's address once it has painted, else nothing.
const char kPaintedPage[] = "performance.getEntriesByName('first-contentful-paint').length ? location.href : ''";

} // namespace

FirstPaintWatch::FirstPaintWatch(QWebEnginePage *page, QObject *parent) : QObject(parent), m_page(page)
{
    m_asking.setInterval(kAskEveryMs);
    connect(&m_asking, &QTimer::timeout, this, &FirstPaintWatch::ask);
}

void FirstPaintWatch::watch(const QUrl &url)
{
    stop();
    m_url = url;
    m_asking.start();
}

void FirstPaintWatch::stop()
{
    ++m_watch;
    m_waitingForAnswer = false;
    m_asking.stop();
}

void FirstPaintWatch::ask()
{
    if (m_waitingForAnswer)
        return;
    m_waitingForAnswer = true;
    const quint64 watch = m_watch;
    const QPointer<FirstPaintWatch> self(this);
    const QString url = m_url.toString();
    m_page->runJavaScript(QString::fromLatin1(kPaintedPage), QWebEngineScript::ApplicationWorld,
                          [self, watch, url](const QVariant &answer) {
                              // The answer arrives later, when this object may be gone or watching
                              // another address.
                              if (!self || self->m_watch != watch)
                                  return;
                              self->m_waitingForAnswer = false;
                              // An empty answer, or the address of another page, leaves the timer
                              // running to ask again.
                              if (answer.toString() != url)
                                  return;
                              self->stop();
                              Q_EMIT self->painted();
                          });
}
