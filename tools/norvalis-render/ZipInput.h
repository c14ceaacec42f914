#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;
class ZipFolderOwner;

// The extracts named on the command line, a ZIP delivery replaced by the
// extracts inside it, unpacked into folders of the program's temporary folder
// (the window's) that go with the object, or with the process when a signal
// ends it (InterruptCleanup). The first ZIP also removes what runs that have
// ended left there. Should that folder not be the user's own, a fresh one of
// this run's own takes its place.
class ZipInput
{
public:
    ZipInput();
    ~ZipInput();

    // Files as given, in order; a ZIP's extracts in its own order. A ZIP that
    // yields none is left out and named in failed, its reason told on stderr;
    // an entry of a ZIP that was not unpacked (a name that leads out of the
    // folder, a ZIP nested too deep…) is named in failed as "ZIP: reason".
    QStringList expand(const QStringList &paths, QStringList *failed);

private:
    // The claim on this run's folders, made at the first ZIP.
    const ZipFolderOwner &owner();

    std::unique_ptr<QTemporaryDir> m_ownFolder; // in place of one that is not the user's
    std::unique_ptr<ZipFolderOwner> m_owner;
};
