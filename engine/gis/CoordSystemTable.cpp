/*
 * Keeps the user's definitions under normalized names and turns one into a spatial reference when
 * it is first asked for. load and add fill m_definitions; load also notes the settings folder,
 * from which find resolves definitions that are file names. What find builds stays in m_cache and
 * is shared by later callers.
 */
#include "engine/gis/CoordSystemTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString CoordSystemTable::defaultSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Norvalis/Norvalis.ini");
}

// "МСК-45, зона 2" and "мск-45 Зона 2" both give "мск-45зона2"; hyphens stay.
QString CoordSystemTable::normalized(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (!c.isSpace() && c != QLatin1Char(','))
            out += c.toLower();
    }
    return out.replace(QChar(0x0451), QChar(0x0435)); // ё as е
}

bool CoordSystemTable::load(const QString &settingsFile)
{
    m_folder = QFileInfo(settingsFile).absolutePath();
    QFile file(settingsFile);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Файл настроек %1 не читается: %2").arg(settingsFile, file.errorString());
        return false;
    }
    bool inSection = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection =
                line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("CoordSystems"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // Split at the first equals sign, so a PROJ string such as "+proj=tmerc +lat_0=0" keeps
        // its own signs in the value.
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals <= 0)
            continue;
        QString name = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        for (QString *s : {&name, &value}) {
            if (s->size() >= 2 && s->startsWith(QLatin1Char('"')) && s->endsWith(QLatin1Char('"')))
                *s = s->mid(1, s->size() - 2).trimmed();
        }
        add(name, value);
    }
    return true;
}

void CoordSystemTable::add(const QString &name, const QString &definition)
{
    // A name defined twice in the file ends up with its later definition.
    if (!name.isEmpty() && !definition.isEmpty())
        m_definitions.insert(normalized(name), definition);
}

std::shared_ptr<OGRSpatialReference> CoordSystemTable::find(const QString &name, QString *problem) const
{
    const QString key = normalized(name);
    const auto found = m_definitions.constFind(key);
    if (found == m_definitions.cend())
        return nullptr;
    // contains() is asked first because a refused definition is cached as null, and is not parsed
    // again.
    if (m_cache.contains(key))
        return m_cache.value(key);
    QString definition = found.value();
    // A definition with "+" or "[" or starting with "EPSG:" is taken as text. Anything else is
    // tried as a file name, and goes to GDAL unchanged when no such file exists.
    const QFileInfo file(QDir(m_folder.isEmpty() ? QDir::currentPath() : m_folder), definition);
    if (!definition.contains(QLatin1Char('+')) && !definition.contains(QLatin1Char('['))
        && !definition.startsWith(QLatin1String("EPSG:"), Qt::CaseInsensitive) && file.isFile())
        definition = file.absoluteFilePath();
    auto srs = std::make_shared<OGRSpatialReference>();
    // Keeps coordinates in east, north order even where the authority defines the axes the other
    // way round.
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (srs->SetFromUserInput(definition.toUtf8().constData()) != OGRERR_NONE) {
        if (problem)
            *problem = QStringLiteral("определение системы координат «%1» не распознано: %2").arg(name, found.value());
        srs.reset();
    }
    m_cache.insert(key, srs);
    return srs;
}
