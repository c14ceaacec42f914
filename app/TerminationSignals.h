#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;
class SignalPipe;

// Turns SIGTERM and SIGHUP (the end of the user's session) into a signal of
// the event loop, so that the program can end as a user would end it. The
// system's handlers write the signal's number into a pipe (SignalPipe); the
// event loop reads it. Each signal is caught once: a second one has the
// system's default effect and ends the program at once. One object at a time;
// the earlier handlers come back when it is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place (a pipe could be made).
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    std::unique_ptr<SignalPipe> m_pipe;
    QSocketNotifier *m_notifier = nullptr;
};
