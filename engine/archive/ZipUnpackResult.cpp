/*
 * Turns the outcome of an unpacking into the text for the user, an error of the whole archive
 * going before missing extracts.
 */
#include "engine/archive/ZipUnpackResult.h"

#include <QFileInfo>

QString ZipUnpackResult::message() const
{
    if (!ok())
        return error;
    if (hasExtracts())
        return QString();
    QString text = QStringLiteral("В архиве «%1» нет выписок (файлов XML).").arg(QFileInfo(archivePath).fileName());
    if (!skipped.isEmpty())
        text += QStringLiteral(" Пропущено: ") + skipped.join(QStringLiteral("; ")) + QLatin1Char('.');
    return text;
}
