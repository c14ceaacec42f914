#include "ZipInput.h"

#include "InterruptCleanup.h"
#include "RenderCommand.h"

#include "app/settings/APPConfig.h"
#include "platform/archive/ZipExpansion.h"
#include "platform/archive/ZipFolderOwner.h"
#include "platform/archive/ZipUnpacker.h"

#include <QFile>

namespace {

// The main thread may still be unpacking, and make a folder again while it
// is being removed: a few rounds.
constexpr int kRemovalRounds = 3;

} // namespace

ZipInput::ZipInput() = default;

ZipInput::~ZipInput()
{
    if (!m_owner)
        return;
    // The signal's step stays until the folders are gone: one of the two removes them.
    m_owner->removeFolders();
    InterruptCleanup::setStep({});
}

const ZipFolderOwner &ZipInput::owner()
{
    if (m_owner)
        return *m_owner;
    const QString temporaryFolder = GetTempFolder();
    ZipFolderOwner::removeAbandoned(temporaryFolder);
    m_owner = std::make_unique<ZipFolderOwner>(temporaryFolder);
    const QString nameStart = m_owner->folderNameStart();
    const QString lockFile = m_owner->lockFile();
    InterruptCleanup::setStep([temporaryFolder, nameStart, lockFile] {
        for (int round = 0; round < kRemovalRounds; ++round)
            ZipFolderOwner::removeFolders(temporaryFolder, nameStart);
        QFile::remove(lockFile);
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
