/*
 * Polls for the active modal widget from a timer, because a modal window's exec() blocks the test
 * code but still runs timers. Each window found is recorded, paired with an answer and answered in
 * a later turn of the event loop. Answers must therefore be queued before the window opens.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

void ModalAnswerer::enqueue(Answer answer)
{
    m_answers.append(std::move(answer));
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // The same window is found again at every poll, so the last one answered is skipped. Being a
    // QPointer, m_lastAnswered turns null when that window is deleted, and a new window at the
    // same address is still answered.
    if (!modal || modal == m_lastAnswered || !modal->isVisible() || (m_answers.isEmpty() && !m_standing))
        return;
    m_lastAnswered = modal;
    QString description = QString::fromLatin1(modal->metaObject()->className());
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        description += QStringLiteral(": ") + box->text();
    m_seen.append(description);
    Answer answer = m_answers.isEmpty() ? m_standing : m_answers.takeFirst();
    // Answer outside the timer's own call, once the modal loop is settled.
    QTimer::singleShot(0, modal, [modal, answer] { answer(modal); });
}

ModalAnswerer::Answer ModalAnswerer::accept()
{
    return [](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->accept();
    };
}

ModalAnswerer::Answer ModalAnswerer::reject()
{
    return [](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    };
}

ModalAnswerer::Answer ModalAnswerer::clickMessageBoxButton(int standardButton)
{
    return [standardButton](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // A box without that button is left open.
            if (QAbstractButton *button = box->button(QMessageBox::StandardButton(standardButton)))
                button->click();
        }
    };
}

void answerNextModal(QObject *context, ModalAnswerer::Answer answer)
{
    auto *answerer = new ModalAnswerer(context);
    answerer->enqueue([answerer, answer](QWidget *modal) {
        // The answer may delete its window, so a guarded pointer is checked before closing it.
        const QPointer<QWidget> window(modal);
        answer(modal);
        if (window && window->isVisible())
            window->close();
        answerer->deleteLater();
    });
}
