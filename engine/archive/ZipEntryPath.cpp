/*
 * Turns entry names into relative paths part by part, and compares cleaned paths to tell whether
 * one lies below a folder.
 */
#include "engine/archive/ZipEntryPath.h"

#include <QDir>
#include <QStringList>

namespace {

const int maxPartBytes = 255;

} // namespace

QString ZipEntryPath::safeRelativePath(const QString &name, QString *reason)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "C:\a\b.xml" is "C:/a/b.xml" by now; it loses "C:", and skipping empty parts then drops the
    // leading slash, giving "a/b.xml".
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        path.remove(0, 2);
    QStringList kept;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            *reason = QStringLiteral("имя «%1» ведёт за пределы папки распаковки").arg(name);
            return QString();
        }
        // The limit counts UTF-8 bytes: 127 Cyrillic letters take 254 and fit, 128 take 256 and do
        // not.
        if (part.toUtf8().size() > maxPartBytes || part.contains(QChar(0))) {
            *reason = QStringLiteral("имя «%1» недопустимо").arg(name);
            return QString();
        }
        kept.append(part);
    }
    if (kept.isEmpty()) {
        *reason = QStringLiteral("имя «%1» не называет файл").arg(name);
        return QString();
    }
    return kept.join(QLatin1Char('/'));
}

bool ZipEntryPath::isInside(const QString &folder, const QString &path)
{
    // The added slash keeps "/tmp/ab" from counting as inside "/tmp/a".
    const QString base = QDir::cleanPath(folder) + QLatin1Char('/');
    const QString cleaned = QDir::cleanPath(path);
    return cleaned.startsWith(base) && cleaned.size() > base.size();
}
