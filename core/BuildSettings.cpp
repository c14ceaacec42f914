/*
 * Hands out build macros as Qt values; QStringLiteral needs each macro to expand to a string
 * literal, so changing one takes a recompile.
 */
#include "core/BuildSettings.h"

#include "NorvalisBuildSettings.h"

QUrl BuildSettings::makerSite()
{
    return QUrl(QStringLiteral(NORVALIS_MAKER_SITE_URL));
}

QUrl BuildSettings::secondSite()
{
    return QUrl(QStringLiteral(NORVALIS_SECOND_SITE_URL));
}

QString BuildSettings::copyrightLine()
{
    return QStringLiteral(NORVALIS_COPYRIGHT_LINE);
}

QString BuildSettings::contactEmail()
{
    return QStringLiteral(NORVALIS_CONTACT_EMAIL);
}
