/*
 * Parses the command line once, in the constructor, and keeps a request for help or a usage error
 * for run() to act on. run() settles the arguments, the ZIPs and the number of extracts before it
 * loads the settings, then renders to standard output, one file or a folder. Documents that were
 * not shown are gathered in a list, which decides between the statuses 0 and 1. The naming and
 * reporting functions also serve the PDF command.
 */
#include "RenderCommand.h"

#include "core/ExtractFile.h"
#include "engine/render/ExtractRenderer.h"
#include "engine/signature/SignatureLocator.h"
#include "tools/ToolMessages.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

RenderCommand::RenderCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Пишет HTML-страницу выписки — ту же, что показывает Norvalis.\n"
        "Код завершения: 0 — всё показано; 1 — показано не всё: страница с ошибкой (она всё же\n"
        "записана), архив без выписок или файл архива, который не распакован (причины в потоке\n"
        "ошибок); 2 — неверные аргументы или результат не удалось записать. Прерванная сигналом\n"
        "работа (SIGINT, SIGTERM, SIGHUP) удаляет распакованное и завершается с кодом 128 + номер сигнала."));
    const QCommandLineOption outputFile({QStringLiteral("o"), QStringLiteral("output")},
                                        QStringLiteral("Записать страницу в ФАЙЛ вместо стандартного вывода."),
                                        QStringLiteral("ФАЙЛ"));
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Записать страницу каждой выписки в ПАПКА/<имя>.html."),
                                       QStringLiteral("ПАПКА"));
    const QCommandLineOption pdfDir(QStringLiteral("pdf"),
                                    QStringLiteral("Записать каждую выписку в PDF: ПАПКА/<имя>.pdf."),
                                    QStringLiteral("ПАПКА"));
    const QCommandLineOption paper(QStringLiteral("paper"), QStringLiteral("Размер бумаги для PDF (A4, A5, Letter…)."),
                                   QStringLiteral("РАЗМЕР"), QStringLiteral("A4"));
    const QCommandLineOption orientation(QStringLiteral("orientation"),
                                         QStringLiteral("Ориентация для PDF: portrait или landscape."),
                                         QStringLiteral("ОРИЕНТАЦИЯ"), QStringLiteral("portrait"));
    const QCommandLineOption margins(QStringLiteral("margins"),
                                     QStringLiteral("Поля для PDF в мм: одно число или левое,верхнее,правое,нижнее."),
                                     QStringLiteral("ММ"), QStringLiteral("10"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку."));
    parser.addOptions({outputFile, outputDir, pdfDir, paper, orientation, margins, help});
    parser.addPositionalArgument(QStringLiteral("ВЫПИСКА"),
                                 QStringLiteral("XML-файл выписки или ZIP-архив с выписками (каждая выписка архива)."),
                                 QStringLiteral("ВЫПИСКА…"));
    // Taken once the options are added, as the text lists those the parser knows, and before
    // parsing, so that run() can print it after a failed parse too.
    m_usage = parser.helpText();

    // parse() only records an error, where process() would print it and exit by itself. The
    // members below then stay empty, and run() stops at the error before it reads them.
    if (!parser.parse(arguments)) {
        m_usageError = parser.errorText();
        return;
    }
    m_helpRequested = parser.isSet(help);
    m_extracts = parser.positionalArguments();
    m_outputFile = parser.value(outputFile);
    m_outputDir = parser.value(outputDir);
    m_pdfDir = parser.value(pdfDir);
    m_paper = parser.value(paper);
    m_orientation = parser.value(orientation);
    m_margins = parser.value(margins);
    // An option with an empty value counts as not given: -o "" with --pdf out makes one output, -o
    // a.html with --pdf out makes two.
    const int outputs = int(!m_outputFile.isEmpty()) + int(!m_outputDir.isEmpty()) + int(!m_pdfDir.isEmpty());
    if (m_extracts.isEmpty())
        m_usageError = QStringLiteral("не указана выписка");
    else if (outputs > 1)
        m_usageError = QStringLiteral("-o, --output-dir и --pdf вместе не используются");
    else if (m_outputDir.isEmpty() && m_pdfDir.isEmpty() && m_extracts.size() > 1)
        m_usageError = QStringLiteral("для нескольких выписок нужна --output-dir");
}

// One such extract is enough to send the whole command to the companion program, the plain
// extracts with it. The extension is tested first, so a ZIP needs no search for a signature.
bool RenderCommand::needsDeliverySupport() const
{
    for (const QString &extract : m_extracts) {
        if (ExtractFile::hasZipExtension(extract) || !SignatureLocator::find(extract).isEmpty())
            return true;
    }
    return false;
}

int RenderCommand::run(const SettingsLoader &settings, const InputExpander &expand)
{
    // Comes before the usage error: --help alone names no extract, so the constructor has set that
    // error as well.
    if (m_helpRequested) {
        std::fputs(m_usage.toUtf8().constData(), stdout);
        return Success;
    }
    if (!m_usageError.isEmpty()) {
        complain(m_usageError);
        std::fputs(m_usage.toUtf8().constData(), stderr);
        return UsageError;
    }
    if (!m_pdfDir.isEmpty()) {
        // PDF needs the browser engine, which lives in norvalis-render-pdf.
        complain(QStringLiteral("PDF пишет norvalis-render-pdf"));
        return UsageError;
    }
    QStringList failed;
    // Without an expander the paths are taken as they stand and failed stays empty.
    const QStringList extracts = expand ? expand(m_extracts, &failed) : m_extracts;
    // The constructor could count only the paths named. One ZIP may turn into several extracts, so
    // the count is checked again here, before a page is written.
    if (m_outputDir.isEmpty() && extracts.size() > 1) {
        complain(QStringLiteral("в архиве несколько выписок: нужна --output-dir"));
        return UsageError;
    }
    // Only ZIPs that yielded nothing were named, so the number of paths named is the right total
    // for the report.
    if (extracts.isEmpty()) {
        reportFailures(failed);
        return RenderFailed;
    }
    RenderSettings renderSettings = settings();
    // One extract, and the process ends: its trees go with the process.
    renderSettings.leavesMemoryToExit = m_outputDir.isEmpty();
    ExtractRenderer renderer(std::move(renderSettings));
    // Without a folder exactly one extract is left after the two checks above, so first() is
    // valid.
    return m_outputDir.isEmpty() ? renderToFileOrStdout(renderer, extracts.first(), failed)
                                 : renderIntoFolder(renderer, extracts, failed);
}

// Silent on an empty list, so callers need no test of their own. Two failures with a total of 5
// are told as 2 of 5, followed by their names.
void RenderCommand::reportFailures(const QStringList &failed, qsizetype total) const
{
    if (failed.isEmpty())
        return;
    complain(QStringLiteral("не показаны %1 из %2: %3")
                 .arg(failed.size())
                 .arg(total < 0 ? m_extracts.size() : total)
                 .arg(failed.join(QStringLiteral(", "))));
}

int RenderCommand::renderToFileOrStdout(ExtractRenderer &renderer, const QString &extract, const QStringList &failed)
{
    const RenderedPage page = renderer.render(extract);
    if (m_outputFile.isEmpty()) {
        std::fwrite(page.html.constData(), 1, size_t(page.html.size()), stdout);
        // Sent out before the complaints go to stderr, so that the page comes first where both
        // streams end in the same place.
        std::fflush(stdout);
    } else if (!writeOutput(m_outputFile, page.html)) {
        return UsageError;
    }
    reportProblem(extract, page);
    // The rest of a ZIP with one extract: its entries that were not unpacked.
    reportFailures(failed, failed.size() + 1);
    // A page of another kind that carries an error text has been told above but still counts as
    // shown.
    return page.kind == RenderedPage::Kind::Error || !failed.isEmpty() ? RenderFailed : Success;
}

// Takes failed by value, as the loop adds the extracts that got an error page to its own copy.
int RenderCommand::renderIntoFolder(ExtractRenderer &renderer, const QStringList &extracts, QStringList failed)
{
    if (!QDir().mkpath(m_outputDir)) {
        complain(QStringLiteral("не удалось создать папку %1").arg(m_outputDir));
        return UsageError;
    }
    // Noted before the loop makes failed longer: 2 entries here and 3 extracts give a total of 5,
    // even if all 3 then get error pages.
    const qsizetype unusableZips = failed.size();
    QStringList usedNames;
    bool outputFailed = false;
    for (const QString &extract : extracts) {
        const RenderedPage page = renderer.render(extract);
        const QString output = QDir(m_outputDir).filePath(outputNameFor(extract, QStringLiteral(".html"), usedNames));
        // Keeps an earlier failure and still writes each later page: one bad output does not stop
        // the rest.
        outputFailed |= !writeOutput(output, page.html);
        reportProblem(extract, page);
        if (page.kind == RenderedPage::Kind::Error)
            failed << extract;
    }
    reportFailures(failed, extracts.size() + unusableZips);
    // An output that could not be written outranks an error page: with both, the status is 2.
    return outputFailed ? UsageError : failed.isEmpty() ? Success : RenderFailed;
}

// <name><suffix>; extracts of the same name from different folders get -2, -3…
QString RenderCommand::outputNameFor(const QString &extract, const QString &suffix, QStringList &usedNames)
{
    // Drops the last extension only: "a.b.xml" becomes "a.b.html".
    const QString base = QFileInfo(extract).completeBaseName();
    QString name = base + suffix;
    // Looks at the names given out in this run, not at the folder, so a file from an earlier run
    // is overwritten. Suffixed names are recorded too: after x.html and x-2.html, an extract
    // called x-2.xml gets x-2-2.html.
    for (int copy = 2; usedNames.contains(name); ++copy)
        name = QStringLiteral("%1-%2%3").arg(base).arg(copy).arg(suffix);
    usedNames << name;
    return name;
}

bool RenderCommand::writeOutput(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers what it is given, so a full disk may show only in flush(); without it the
    // write could seem to have succeeded.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    complain(QStringLiteral("не удалось записать %1: %2").arg(path, file.errorString()));
    return false;
}

// An error page, or the reason a page shows the extract without its stylesheet.
void RenderCommand::reportProblem(const QString &extract, const RenderedPage &page)
{
    if (page.errorText.isEmpty())
        return;
    complain(page.errorDetail.isEmpty() ? QStringLiteral("%1: %2").arg(extract, page.errorText)
                                        : QStringLiteral("%1: %2 (%3)").arg(extract, page.errorText, page.errorDetail));
}

// PdfCommand and ZipInput complain through here too, so their messages carry the same program
// name.
void RenderCommand::complain(const QString &message)
{
    tellError(QStringLiteral("norvalis-render: ") + message);
}
