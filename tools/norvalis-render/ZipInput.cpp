#include "ZipInput.h"

#include "RenderCommand.h"

#include "platform/archive/ZipUnpacker.h"
#include "platform/core/ExtractFile.h"

#include <QDir>

const QTemporaryDir *ZipInput::folder()
{
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/norvalis-render-XXXXXX"));
    return m_folder->isValid() ? m_folder.get() : nullptr;
}

QStringList ZipInput::expand(const QStringList &paths, QStringList *failed)
{
    QStringList extracts;
    for (const QString &path : paths) {
        if (!ExtractFile::hasZipExtension(path)) {
            extracts.append(path);
            continue;
        }
        const QTemporaryDir *into = folder();
        const ZipUnpackResult result = into
            ? ZipUnpacker(into->path()).unpack(path)
            : ZipUnpackResult{path, {}, QStringLiteral("Не удалось создать временную папку."), {}, {}, {}, {}};
        if (!result.hasExtracts()) {
            RenderCommand::complain(QStringLiteral("%1: %2").arg(path, result.message()));
            failed->append(path);
        }
        extracts += result.extracts;
    }
    return extracts;
}
