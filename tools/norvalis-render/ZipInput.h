#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The extracts named on the command line, a ZIP delivery replaced by the
// extracts inside it, unpacked into a temporary folder that goes with the object.
class ZipInput
{
public:
    ZipInput();

    // Files as given, in order; a ZIP's extracts in its own order. A ZIP that
    // yields none is left out and named in failed, its reason told on stderr.
    QStringList expand(const QStringList &paths, QStringList *failed);

private:
    QTemporaryDir m_folder;
};
