#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers modal windows in tests: each time a new modal widget becomes active
// it is handed to the next answer in line, or, when none is queued, to the
// standing answer if there is one. Records what it saw.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget *modal)>;

    explicit ModalAnswerer(QObject *parent = nullptr);

    void enqueue(Answer answer);
    // For every modal window that finds no queued answer.
    void setStandingAnswer(Answer answer) { m_standing = std::move(answer); }
    int pending() const { return int(m_answers.size()); }
    // Class names and texts (for message boxes) of the modal windows answered.
    const QStringList &seen() const { return m_seen; }

    // Ready-made answers.
    static Answer accept();
    static Answer reject();
    static Answer clickMessageBoxButton(int standardButton);

private:
    void poll();

    QTimer m_timer;
    QList<Answer> m_answers;
    Answer m_standing;
    QPointer<QWidget> m_lastAnswered;
    QStringList m_seen;
};

// Runs `answer` once, on the next modal window. Should the answer leave the
// window open (a failed check returns early), the window is closed afterwards
// so that the test does not hang. The answerer lives until then, or as long as
// `context`.
void answerNextModal(QObject *context, ModalAnswerer::Answer answer);
