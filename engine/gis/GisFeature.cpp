/*
 * Gives a layer its two names: the Latin one from an array indexed by the enum's number, the
 * Russian one from a switch. A new layer has to be added to both.
 */
#include "engine/gis/GisFeature.h"

namespace Gis {

QString layerName(Layer layer)
{
    // Must keep the order of the enum, as the value is the index: Layer::Quarters is 7 and picks
    // "quarters".
    static const char *const names[layerCount] = {
        "parcels", "parcel_parts", "buildings", "constructions", "uncompleted",
        "zones",   "boundaries",   "quarters",  "points",        "survey_points",
    };
    return QString::fromLatin1(names[int(layer)]);
}

QString layerTitle(Layer layer)
{
    switch (layer) {
    case Layer::Parcels:
        return QStringLiteral("земельные участки");
    case Layer::ParcelParts:
        return QStringLiteral("части участков");
    case Layer::Buildings:
        return QStringLiteral("здания");
    case Layer::Constructions:
        return QStringLiteral("сооружения");
    case Layer::Uncompleted:
        return QStringLiteral("объекты незавершённого строительства");
    case Layer::Zones:
        return QStringLiteral("зоны и территории");
    case Layer::Boundaries:
        return QStringLiteral("границы");
    case Layer::Quarters:
        return QStringLiteral("границы кварталов");
    case Layer::Points:
        return QStringLiteral("характерные точки");
    case Layer::SurveyPoints:
        return QStringLiteral("пункты опорной сети");
    }
    // Reached only by a value that is none of the enumerators.
    return QString();
}

} // namespace Gis
