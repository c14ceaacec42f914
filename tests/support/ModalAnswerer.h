#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers modal windows in tests: each time a new modal widget becomes active
// it is handed to the next answer in line. Records what it saw.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget *modal)>;

    explicit ModalAnswerer(QObject *parent = nullptr);

    void enqueue(Answer answer);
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
    QPointer<QWidget> m_lastAnswered;
    QStringList m_seen;
};
