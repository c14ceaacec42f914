#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <ogr_spatialref.h>

#include <memory>

// The user's definitions of the coordinate systems that extracts name only
// by a name ("МСК-50", "МСК-45, зона 2"): section [CoordSystems] of the
// settings file, the name as key, "EPSG:n", a PROJ string, WKT or the name of
// a file holding one (relative to the settings file's folder) as value.
// Names compare without case, spaces and commas. A name without a
// definition stays without a coordinate system: nothing is guessed.
class CoordSystemTable
{
public:
    // "~/.config/Norvalis/Norvalis.ini".
    static QString defaultSettingsFile();

    // Reads the section; a file that does not exist gives an empty table.
    bool load(const QString &settingsFile);
    void add(const QString &name, const QString &definition);

    // The system for a name, or null; sets *problem for a definition that PROJ refuses.
    std::shared_ptr<OGRSpatialReference> find(const QString &name, QString *problem = nullptr) const;
    bool isEmpty() const { return m_definitions.isEmpty(); }
    QString errorString() const { return m_error; }

    static QString normalized(const QString &name);

private:
    QHash<QString, QString> m_definitions;
    QString m_folder;
    QString m_error;
    mutable QHash<QString, std::shared_ptr<OGRSpatialReference>> m_cache;
};
