#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Where the extract renderer looks for stylesheets and how it fetches them.
struct RenderSettings
{
    // Folder of local stylesheet copies laid out as <dir>/<host>/<path>; tried
    // before the network. Empty: none.
    QString stylesheetDir;
    // Extra CA certificates (PEM) trusted for stylesheet fetches only, on top of
    // the system's bundle. Empty: none.
    QString caFile;
    // Folder of the user's own templates for extracts without a stylesheet
    // instruction, one per root element: <dir>/<root element>.xsl, used before
    // the built-in one. Empty: none.
    QString templateDir;
    // Per-user cache of every fetched stylesheet and dictionary.
    QString cacheDir;
    // A cached copy younger than this is used without asking the network.
    int cacheFreshSeconds = 24 * 60 * 60;
    int connectTimeoutMs = 5000;
    int transferTimeoutMs = 20000;
    // A transform running longer than this, or allocating more memory than
    // this, is stopped. Large extracts get more: the bounds grow by the
    // per-megabyte amounts for every megabyte of the extract.
    qint64 transformTimeLimitMs = 60 * 1000;
    qint64 transformTimePerMegabyteMs = 1000;
    qint64 transformMemoryLimitBytes = 1024LL * 1024 * 1024;
    qint64 transformMemoryPerMegabyteBytes = 16LL * 1024 * 1024;
    // No parse or transform takes more memory than this, however large the
    // extract; a file that cannot fit is refused before it is read. 0: no cap.
    qint64 maxMemoryBytes = 0;
    // Hosts whose stylesheets' scripts run (see ScriptPermission): the
    // registry's sites, with their subdomains.
    QStringList scriptHosts{QStringLiteral("portal.rosreestr.ru"), QStringLiteral("rosreestr.ru"),
                            QStringLiteral("rosreestr.gov.ru")};
    // Scripts that keep their page busy this long without a break are
    // stopped; a large page gets more, this much for every megabyte of it.
    int scriptTimeLimitMs = 10 * 1000;
    int scriptTimePerMegabyteMs = 5 * 1000;
    // HTML added at the end of an extract's page (not of an error page): the
    // signature stamp for print. Called on the render's worker thread with the
    // extract's path; empty: nothing. Unset: nothing is added.
    std::function<QString(const QString &extractPath)> pageAddition;
    // The process ends right after its one render (a command's run): the
    // parsed extract, the transform's result and the compiled stylesheets are
    // left to the exit, which takes them at once, instead of being freed
    // node by node.
    bool leavesMemoryToExit = false;

    // Defaults: the cache under the user's cache folder; the stylesheet folder,
    // the CA file and the template folder from NORVALIS_STYLESHEET_DIR,
    // NORVALIS_CA_FILE and NORVALIS_TEMPLATE_DIR; the transform bounds from
    // NORVALIS_TRANSFORM_SECONDS and NORVALIS_TRANSFORM_MEGABYTES when they are set;
    // the memory cap from NORVALIS_MAX_MEMORY_MB, else half of the physical memory.
    static RenderSettings fromEnvironment();
};
