/*
 * Lists a folder on a worker thread and delivers the result to the reader's own thread in batches.
 * read() starts run() with a ticket shared by both sides; the worker filters and sorts the names,
 * sends them all, and then goes over the same list again for sizes and times. Starting another
 * read or destroying the reader detaches the ticket, after which the worker can post nothing more
 * and its queued batches are dropped.
 */
#include "ui/shell/FolderReader.h"

#include "core/FolderEntries.h"

#include "ui/shell/FolderScan.h"
#include "ui/shell/NaturalOrder.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// The first batch is small so that the first screen shows at once.
constexpr qsizetype kFirstBatch = 256;
constexpr qsizetype kBatch = 2000;

struct Candidate
{
    // The raw name is kept beside the decoded one, so that fstatat gets the exact bytes even when
    // decoding loses some.
    ShellListEntry entry;
    QByteArray localName;
};

void readDetails(int folder, Candidate &candidate)
{
    struct stat details;
    // Flags of 0 follow symbolic links, so a link shows its target's size and time. On failure the
    // entry stays listed with zeros.
    if (fstatat(folder, candidate.localName.constData(), &details, 0) != 0)
        return;
    if (!candidate.entry.isDir)
        candidate.entry.size = details.st_size;
    // Milliseconds since the epoch: 5 s and 250000000 ns give 5250.
    candidate.entry.modified = qint64(details.st_mtim.tv_sec) * 1000 + details.st_mtim.tv_nsec / 1000000;
}

std::vector<Candidate> listFolder(FolderEntries &open, const FileMask &mask, const std::atomic<bool> &canceled)
{
    const int handle = open.descriptor();
    std::vector<Candidate> found;
    while (const dirent *item = open.next()) {
        if (canceled)
            return {};
        bool isDir = false;
        if (!FolderScan::classify(handle, item, isDir))
            continue;
        const QString name = QFile::decodeName(item->d_name);
        // The mask filters files alone; folders stay in the list whatever their names.
        if (!isDir && !mask.matches(name))
            continue;
        found.push_back({ShellListEntry{name, NaturalOrder::sortKey(name), isDir, 0, 0}, item->d_name});
    }
    // The order is settled before anything is sent, because the later details refer to entries by
    // their index in it.
    std::sort(found.begin(), found.end(),
              [](const Candidate &a, const Candidate &b) { return ShellListEntry::precedes(a.entry, b.entry); });
    return found;
}

} // namespace

// What a worker shares with the reader that started it. The reader leaves it
// when it starts another read or is destroyed; the worker then stops.
struct FolderReader::Ticket
{
    // Guards receiver; canceled is atomic so that the worker's loops can check it without locking.
    QMutex mutex;
    FolderReader *receiver = nullptr;
    std::atomic<bool> canceled{false};
};

FolderReader::FolderReader(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<ShellListEntries>();
}

FolderReader::~FolderReader()
{
    cancel();
}

void FolderReader::read(const QString &folder, const FileMask &mask)
{
    cancel();
    m_ticket = std::make_shared<Ticket>();
    m_ticket->receiver = this;
    // The future is not kept: a cancelled read ends on its own.
    (void)QtConcurrent::run(&FolderReader::run, m_ticket, folder, mask);
}

void FolderReader::cancel()
{
    if (!m_ticket)
        return;
    QMutexLocker lock(&m_ticket->mutex);
    m_ticket->canceled = true;
    m_ticket->receiver = nullptr;
    // Unlocked before the reset, which may destroy the ticket and its mutex with it.
    lock.unlock();
    m_ticket.reset();
}

void FolderReader::run(std::shared_ptr<Ticket> ticket, QString folder, FileMask mask)
{
    FolderEntries open(folder);
    std::vector<Candidate> found;
    if (open.isOpen())
        found = listFolder(open, mask, ticket->canceled);
    const qsizetype count = qsizetype(found.size());

    // All names first: the whole list shows before the details are read.
    for (qsizetype first = 0; first < count;) {
        // 5000 entries go out as 256, 2000, 2000 and 744 names, then as 2000, 2000 and 1000
        // details.
        const qsizetype end = std::min(count, first + (first == 0 ? kFirstBatch : kBatch));
        ShellListEntries names;
        names.reserve(end - first);
        for (qsizetype i = first; i < end; ++i)
            names.append(found[i].entry);
        post(ticket, [names](FolderReader *reader) { Q_EMIT reader->entriesRead(names); });
        first = end;
    }
    for (qsizetype first = 0; first < count; first += kBatch) {
        const qsizetype end = std::min(count, first + kBatch);
        ShellListEntries details;
        details.reserve(end - first);
        for (qsizetype i = first; i < end; ++i) {
            if (ticket->canceled)
                return;
            readDetails(open.descriptor(), found[i]);
            details.append(found[i].entry);
        }
        post(ticket, [first, details](FolderReader *reader) { Q_EMIT reader->detailsRead(int(first), details); });
    }
    // An empty or unopened folder comes straight here. The ticket is dropped before the signal, so
    // a slot may call read() at once.
    post(ticket, [](FolderReader *reader) {
        reader->m_ticket.reset();
        Q_EMIT reader->finished();
    });
}

// Runs deliver on the reader's thread, unless the reader has left this read.
template<typename Deliver> void FolderReader::post(const std::shared_ptr<Ticket> &ticket, Deliver deliver)
{
    // Held until the call is queued, so that cancel(), and with it the destructor, cannot finish
    // while receiver is in use.
    QMutexLocker lock(&ticket->mutex);
    FolderReader *receiver = ticket->receiver;
    if (!receiver)
        return;
    QMetaObject::invokeMethod(
        receiver,
        [receiver, ticket, deliver = std::move(deliver)] {
            // A batch may have been queued before a cancel; its ticket no longer matches then, and
            // it is discarded instead of mixing into the new list.
            if (ticket == receiver->m_ticket)
                deliver(receiver);
        },
        Qt::QueuedConnection);
}
