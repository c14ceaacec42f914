#include "ZipInput.h"

#include "RenderCommand.h"

#include "platform/archive/ZipUnpacker.h"
#include "platform/core/ExtractFile.h"

#include <QDir>

ZipInput::ZipInput() : m_folder(QDir::tempPath() + QStringLiteral("/norvalis-render-XXXXXX")) {}

QStringList ZipInput::expand(const QStringList &paths, QStringList *failed)
{
    QStringList extracts;
    for (const QString &path : paths) {
        if (!ExtractFile::hasZipExtension(path)) {
            extracts.append(path);
            continue;
        }
        const ZipUnpackResult result = m_folder.isValid()
            ? ZipUnpacker(m_folder.path()).unpack(path)
            : ZipUnpackResult{path, {}, QStringLiteral("Не удалось создать временную папку."), {}, {}, {}, {}};
        if (!result.hasExtracts()) {
            RenderCommand::complain(QStringLiteral("%1: %2").arg(path, result.message()));
            failed->append(path);
        }
        extracts += result.extracts;
    }
    return extracts;
}
