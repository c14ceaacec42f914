#pragma once

#include <QString>

// Where the extract renderer looks for stylesheets and how it fetches them.
struct RenderSettings
{
    // Folder of local stylesheet copies laid out as <dir>/<host>/<path>; tried
    // before the network. Empty: none.
    QString stylesheetDir;
    // Extra CA certificates (PEM) trusted for stylesheet fetches only, on top of
    // the system's bundle. Empty: none.
    QString caFile;
    // Per-user cache of every fetched stylesheet and dictionary.
    QString cacheDir;
    // A cached copy younger than this is used without asking the network.
    int cacheFreshSeconds = 24 * 60 * 60;
    int connectTimeoutMs = 5000;
    int transferTimeoutMs = 20000;

    // Defaults: the cache under the user's cache folder; the stylesheet folder
    // and the CA file from NORVALIS_STYLESHEET_DIR and NORVALIS_CA_FILE.
    static RenderSettings fromEnvironment();
};
