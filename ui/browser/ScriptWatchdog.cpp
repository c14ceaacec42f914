#include "ui/browser/ScriptWatchdog.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

constexpr int kShortestTickMs = 50;
constexpr int kLongestTickMs = 1000;
constexpr int kTicksPerLimit = 5;

} // namespace

ScriptWatchdog::ScriptWatchdog(QWebEnginePage *page) : QObject(page), m_page(page)
{
    connect(&m_tick, &QTimer::timeout, this, &ScriptWatchdog::check);
}

void ScriptWatchdog::watch(int limitMs)
{
    ++m_watch;
    m_limitMs = limitMs;
    m_tick.start(qBound(kShortestTickMs, limitMs / kTicksPerLimit, kLongestTickMs));
    m_sinceAnswer.start();
    m_sinceTick.start();
    ask();
}

void ScriptWatchdog::stop()
{
    ++m_watch;
    m_tick.stop();
}

void ScriptWatchdog::check()
{
    // When the program itself could not look for a while (its own thread was
    // busy), the page's answers could not arrive either: it is given the
    // whole bound again.
    if (m_sinceTick.restart() > 2 * m_tick.interval() + 500)
        m_sinceAnswer.restart();
    if (m_sinceAnswer.elapsed() > m_limitMs) {
        stop();
        Q_EMIT runaway();
        return;
    }
    ask();
}

void ScriptWatchdog::ask()
{
    QPointer<ScriptWatchdog> self(this);
    const quint64 watch = m_watch;
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [self, watch](const QVariant &) {
        if (self && self->m_watch == watch)
            self->m_sinceAnswer.restart();
    });
}
