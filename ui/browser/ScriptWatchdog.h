#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWebEnginePage;

// Tells when the scripts of a page keep it busy too long. A page's scripts
// run on its renderer's main thread, and so does whatever the program asks
// of the page: while the page answers a question now and then, its scripts
// give way; when it has not answered for the time bound, they run away.
class ScriptWatchdog : public QObject
{
    Q_OBJECT
public:
    explicit ScriptWatchdog(QWebEnginePage *page);

    // Watches the page from now on, with limitMs as the bound.
    void watch(int limitMs);
    void stop();
    bool isWatching() const { return m_tick.isActive(); }

Q_SIGNALS:
    // The page has not answered for the bound; the watch has stopped.
    void runaway();

private:
    void check();
    void ask();

    QWebEnginePage *m_page;
    QTimer m_tick;
    QElapsedTimer m_sinceAnswer;
    QElapsedTimer m_sinceTick;
    int m_limitMs = 0;
    // Answers to questions of an earlier watch do not count.
    quint64 m_watch = 0;
};
