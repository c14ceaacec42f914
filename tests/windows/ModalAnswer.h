#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `answer` on the next modal window as soon as it is open. Should the
// answer leave the window open (a failed check returns early), the window is
// closed afterwards so that the test does not hang.
inline void answerNextModal(QObject *context, std::function<void(QWidget *)> answer)
{
    auto *poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context, [poll, answer] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        const QPointer<QWidget> window(modal);
        answer(modal);
        if (window && window->isVisible())
            window->close();
    });
    poll->start();
}
