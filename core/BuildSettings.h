#pragma once

#include <QString>
#include <QUrl>

// The addresses and texts that the build fixes: the two web sites, the maker's
// copyright line and contact e-mail address.
class BuildSettings
{
public:
    static QUrl makerSite();
    static QUrl secondSite();
    static QString copyrightLine();
    static QString contactEmail();
};
