#include "ZipInput.h"

#include "InterruptCleanup.h"
#include "RenderCommand.h"

#include "settings/APPConfig.h"
#include "engine/archive/ZipExpansion.h"
#include "engine/archive/ZipFolderOwner.h"
#include "engine/archive/ZipUnpacker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The main thread may still be unpacking, and make a folder again while it
// is being removed: a few rounds.
constexpr int kRemovalRounds = 3;

// A folder of the user's own that no one else may change: not a link, not
// writable by others (in a shared /tmp another user may have made it first).
bool isOwnFolder(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

ZipInput::ZipInput() = default;

ZipInput::~ZipInput()
{
    if (!m_owner)
        return;
    // The signal's step stays until the folders are gone: one of the two removes them.
    m_owner->removeFolders();
    InterruptCleanup::setStep({});
    m_owner.reset();
}

const ZipFolderOwner &ZipInput::owner()
{
    if (m_owner)
        return *m_owner;
    QString temporaryFolder = GetTempFolder();
    if (isOwnFolder(temporaryFolder)) {
        ZipFolderOwner::removeAbandoned(temporaryFolder);
    } else {
        // Not the window's folder then, but one of this run's own.
        m_ownFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/norvalis-render-XXXXXX"));
        temporaryFolder = m_ownFolder->path();
    }
    m_owner = std::make_unique<ZipFolderOwner>(temporaryFolder);
    const QString nameStart = m_owner->folderNameStart();
    const QString lockFile = m_owner->lockFile();
    const bool ownFolder = m_ownFolder != nullptr;
    InterruptCleanup::setStep([temporaryFolder, nameStart, lockFile, ownFolder] {
        for (int round = 0; round < kRemovalRounds; ++round)
            ZipFolderOwner::removeFolders(temporaryFolder, nameStart);
        QFile::remove(lockFile);
        if (ownFolder)
            QDir(temporaryFolder).removeRecursively();
    });
    return *m_owner;
}

QStringList ZipInput::expand(const QStringList &paths, QStringList *failed)
{
    const auto unpack = [this, failed](const QString &zip) {
        const ZipUnpackResult result = ZipUnpacker(owner()).unpack(zip);
        if (result.hasExtracts()) {
            for (const QString &reason : result.skipped)
                failed->append(QStringLiteral("%1: %2").arg(zip, reason));
        }
        return result;
    };
    return expandZips(paths, unpack, [failed](const QString &zip, const ZipUnpackResult &result) {
        RenderCommand::complain(QStringLiteral("%1: %2").arg(zip, result.message()));
        failed->append(zip);
    });
}
