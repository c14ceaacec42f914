#pragma once

#include "engine/render/RenderSettings.h"

#include <QString>
#include <QStringList>

#include <functional>

class ExtractRenderer;
struct RenderedPage;

// The command line of norvalis-render:
//   norvalis-render EXTRACT [-o FILE]           one page, to FILE or stdout
//   norvalis-render --output-dir DIR EXTRACT…   DIR/<name>.html for each
//   norvalis-render --pdf DIR [--paper A4] [--orientation portrait]
//                   [--margins MM[,MM,MM,MM]] EXTRACT…   DIR/<name>.pdf for each
// A ZIP delivery stands for every extract inside it.
// Exit status: 0 all shown, 1 not all shown: an extract got an error page
// (the page is still written), a ZIP held no extract or an entry of it was not
// unpacked; 2 wrong arguments or an output that cannot be written; 128 + the
// signal's number when SIGINT, SIGTERM or SIGHUP ended the run (what was
// unpacked is removed first).
//
// Three programs run it, each loading only what its input needs:
// norvalis-render renders plain extracts (Qt Core and libxslt); for a ZIP or
// a signed extract it hands over to norvalis-render-delivery (libzip,
// OpenSSL), for --pdf to norvalis-render-pdf (the browser engine).
class RenderCommand
{
public:
    // Replaces the ZIPs among paths by the extracts inside them; a ZIP that
    // yields none is named in failed.
    using InputExpander = std::function<QStringList(const QStringList &paths, QStringList *failed)>;
    using SettingsLoader = std::function<RenderSettings()>;

    explicit RenderCommand(const QStringList &arguments);

    // settings is loaded once the arguments are known to be good; expand is
    // empty where ZIPs are not opened.
    int run(const SettingsLoader &settings, const InputExpander &expand = {});

    // An extract named is a ZIP to unpack, or has a signature beside it whose
    // stamp goes on the page: more than plain rendering.
    bool needsDeliverySupport() const;

    // Help, or arguments that do not make a valid command: run() says so.
    bool runsWithoutRendering() const { return m_helpRequested || !m_usageError.isEmpty(); }

    enum Status { Success = 0, RenderFailed = 1, UsageError = 2 };

    const QStringList &extracts() const { return m_extracts; }
    const QString &pdfDir() const { return m_pdfDir; }
    const QString &paper() const { return m_paper; }
    const QString &orientation() const { return m_orientation; }
    const QString &margins() const { return m_margins; }

    static QString outputNameFor(const QString &extract, const QString &suffix, QStringList &usedNames);
    // total: the documents tried; the extracts named when negative.
    void reportFailures(const QStringList &failed, qsizetype total = -1) const;
    static void complain(const QString &message);

private:
    // failed: what of the ZIPs named was not unpacked (see ZipInput).
    int renderToFileOrStdout(ExtractRenderer &renderer, const QString &extract, const QStringList &failed);
    // failed: as above, with the ZIPs named that held no extract.
    int renderIntoFolder(ExtractRenderer &renderer, const QStringList &extracts, QStringList failed);
    static bool writeOutput(const QString &path, const QByteArray &bytes);
    static void reportProblem(const QString &extract, const RenderedPage &page);

    QStringList m_extracts;
    QString m_outputFile;
    QString m_outputDir;
    QString m_pdfDir;
    QString m_paper;
    QString m_orientation;
    QString m_margins;
    QString m_usageError;
    QString m_usage;
    bool m_helpRequested = false;
};
