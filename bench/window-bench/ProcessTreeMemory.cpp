#include "bench/window-bench/ProcessTreeMemory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <unistd.h>

#include <chrono>

namespace {

// The parent of process pid from /proc/pid/stat; -1 when it is gone.
qint64 parentOf(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // After the name in parentheses: the state, then the parent.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

// The proportional set size of process pid: its own pages, and its share of
// the pages it shares with others (the web engine's processes share most of
// their code), so that the sum over processes counts each page once.
qint64 residentOf(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// This process and its descendants.
QList<qint64> processTree()
{
    QHash<qint64, QList<qint64>> children;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool isNumber = false;
        const qint64 process = pid.toLongLong(&isNumber);
        if (isNumber)
            children[parentOf(pid)].append(process);
    }
    QList<qint64> tree;
    QList<qint64> waiting{qint64(getpid())};
    while (!waiting.isEmpty()) {
        const qint64 process = waiting.takeLast();
        tree.append(process);
        waiting += children.value(process);
    }
    return tree;
}

} // namespace

qint64 ProcessTreeMemory::residentBytes()
{
    qint64 total = 0;
    for (const qint64 process : processTree())
        total += residentOf(process);
    return total;
}

qint64 ProcessTreeMemory::start()
{
    stop();
    m_peak = residentBytes();
    m_sampling = true;
    m_sampler = std::thread([this] {
        while (m_sampling) {
            const qint64 now = residentBytes();
            if (now > m_peak)
                m_peak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    return m_peak;
}

qint64 ProcessTreeMemory::stop()
{
    m_sampling = false;
    if (m_sampler.joinable())
        m_sampler.join();
    return m_peak;
}
