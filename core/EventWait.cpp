#include "core/EventWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

bool EventWait::until(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wakeUp; // lets the time bound be checked when no other event comes
    wakeUp.start(100);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
