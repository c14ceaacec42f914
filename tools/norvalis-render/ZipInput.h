#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The extracts named on the command line, a ZIP delivery replaced by the
// extracts inside it, unpacked into a temporary folder that goes with the object.
// The folder is made only when a ZIP is given.
class ZipInput
{
public:
    // Files as given, in order; a ZIP's extracts in its own order. A ZIP that
    // yields none is left out and named in failed, its reason told on stderr.
    QStringList expand(const QStringList &paths, QStringList *failed);

private:
    // The folder to unpack into, made at the first ZIP; null when it cannot be made.
    const QTemporaryDir *folder();

    std::unique_ptr<QTemporaryDir> m_folder;
};
