#pragma once

#include "core/FileMask.h"
#include "ui/shell/ShellListEntry.h"

#include <QObject>

#include <memory>

// Reads a folder's listing on a worker thread: its non-hidden subfolders and
// the files that match a mask, in the list's order. The names come first, in
// batches, then the sizes and dates of the same entries, then finished(); all
// on the reader's thread. A newer read cancels an older one, whose batches
// are dropped. A folder that cannot be read lists nothing.
class FolderReader : public QObject
{
    Q_OBJECT
public:
    explicit FolderReader(QObject *parent = nullptr);
    ~FolderReader() override;

    void read(const QString &folder, const FileMask &mask);
    void cancel();
    bool isReading() const { return m_ticket != nullptr; }

Q_SIGNALS:
    // The next entries of the listing, without sizes and dates.
    void entriesRead(const ShellListEntries &entries);
    // The listing's entries from index first on, with their sizes and dates.
    void detailsRead(int first, const ShellListEntries &entries);
    void finished();

private:
    struct Ticket;
    static void run(std::shared_ptr<Ticket> ticket, QString folder, FileMask mask);
    template<typename Deliver> static void post(const std::shared_ptr<Ticket> &ticket, Deliver deliver);

    std::shared_ptr<Ticket> m_ticket;
};
