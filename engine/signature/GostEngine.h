#pragma once

#include <QString>

// OpenSSL's GOST engine (Debian libengine-gost-openssl), loaded once by its
// path and made the default for the GOST algorithms.
class GostEngine
{
public:
    // The installed engine: $OPENSSL_ENGINES, then OpenSSL's engines folder,
    // then the usual Debian places; OpenSSL's engines folder when none exists.
    static QString defaultPath();
    // Loads the engine at path (once per process); false with the reason in
    // Russian when the file is absent or is not a working GOST engine.
    static bool load(const QString &path, QString *error);
};
