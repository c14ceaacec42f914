#include "app/TerminationSignals.h"

#include "core/SignalPipe.h"

#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // Once only: should the first request leave the program hanging, the
    // second one ends it at once.
    m_pipe =
        std::make_unique<SignalPipe>(std::initializer_list<int>{SIGTERM, SIGHUP}, SignalPipe::Options{true, false});
    if (!m_pipe->isOpen())
        return;
    m_notifier = new QSocketNotifier(m_pipe->readEnd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
}

TerminationSignals::~TerminationSignals()
{
    delete m_notifier;
}

void TerminationSignals::readPipe()
{
    unsigned char number = 0;
    while (::read(m_pipe->readEnd(), &number, 1) == 1)
        Q_EMIT received(number);
}
