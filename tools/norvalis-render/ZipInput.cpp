#include "ZipInput.h"

#include "RenderCommand.h"

#include "platform/archive/ZipExpansion.h"
#include "platform/archive/ZipUnpacker.h"

#include <QDir>

const QTemporaryDir *ZipInput::folder()
{
    if (!m_folder)
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/norvalis-render-XXXXXX"));
    return m_folder->isValid() ? m_folder.get() : nullptr;
}

QStringList ZipInput::expand(const QStringList &paths, QStringList *failed)
{
    const auto unpack = [this](const QString &zip) {
        const QTemporaryDir *into = folder();
        return into ? ZipUnpacker(into->path()).unpack(zip)
                    : ZipUnpackResult{zip, {}, QStringLiteral("Не удалось создать временную папку."), {}, {}, {}, {}};
    };
    return expandZips(paths, unpack, [failed](const QString &zip, const ZipUnpackResult &result) {
        RenderCommand::complain(QStringLiteral("%1: %2").arg(zip, result.message()));
        failed->append(zip);
    });
}
