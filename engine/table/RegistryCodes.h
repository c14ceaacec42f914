#pragma once

#include <QString>

// Names of the registry's codes that old-format extracts write as bare codes
// (the registry's own stylesheets look them up in their dictionaries). An
// unknown code comes back as it is, so that nothing is lost.
class RegistryCodes
{
public:
    static QString objectKind(const QString &code);
    static QString landCategory(const QString &code);
    // Purposes of buildings and rooms, and the kinds of rooms.
    static QString purpose(const QString &code);
    static QString recordState(const QString &code);
    static QString rightKind(const QString &code);
    static QString encumbranceKind(const QString &code);
    // "Кадастровый план территории" for the root element "KPT"; empty when unknown.
    static QString extractKind(const QString &rootName);
};
