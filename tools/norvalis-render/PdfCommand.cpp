/*
 * Checks the page settings and makes the output folder first, so that a wrong argument ends the
 * run before a ZIP is unpacked or the browser engine is set up. One exporter then takes the
 * extracts in turn; a failure is told at once and collected, and the loop goes on.
 */
#include "PdfCommand.h"

#include "PdfExport.h"
#include "ZipInput.h"

#include "settings/RenderSettingsLoader.h"
#include "ui/browser/BrowserContext.h"

#include <QDir>

// Keeps a reference: the options must outlive this object.
PdfCommand::PdfCommand(const RenderCommand &options) : m_options(options) {}

int PdfCommand::run()
{
    QString error;
    const QPageLayout layout =
        PdfExport::layoutFrom(m_options.paper(), m_options.orientation(), m_options.margins(), &error);
    if (!error.isEmpty()) {
        RenderCommand::complain(error);
        return RenderCommand::UsageError;
    }
    if (!QDir().mkpath(m_options.pdfDir())) {
        RenderCommand::complain(QStringLiteral("не удалось создать папку %1").arg(m_options.pdfDir()));
        return RenderCommand::UsageError;
    }
    // Declared before the exporter and so destroyed after it: the unpacked files outlast the
    // browser that loads them.
    ZipInput input;
    QStringList failed;
    const QStringList extracts = input.expand(m_options.extracts(), &failed);
    // Counted before the loop adds to failed: 3 extracts and 1 unusable ZIP stay 4 documents,
    // however many exports fail.
    const qsizetype total = extracts.size() + failed.size();
    BrowserContext browsers(loadRenderSettings());
    PdfExport exporter(browsers, layout);
    QStringList usedNames;
    for (const QString &extract : extracts) {
        const QString output =
            QDir(m_options.pdfDir()).filePath(RenderCommand::outputNameFor(extract, QStringLiteral(".pdf"), usedNames));
        const QString problem = exporter.exportExtract(extract, output);
        if (!problem.isEmpty()) {
            RenderCommand::complain(QStringLiteral("%1: %2").arg(extract, problem));
            failed << extract;
        }
    }
    m_options.reportFailures(failed, total);
    return failed.isEmpty() ? RenderCommand::Success : RenderCommand::RenderFailed;
}
