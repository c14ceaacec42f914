#include "RenderCommand.h"

#include "platform/browser/ExtractRenderer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

RenderCommand::RenderCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Пишет HTML-страницу выписки — ту же, что показывает Norvalis."));
    const QCommandLineOption outputFile({QStringLiteral("o"), QStringLiteral("output")},
                                        QStringLiteral("Записать страницу в ФАЙЛ вместо стандартного вывода."),
                                        QStringLiteral("ФАЙЛ"));
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Записать страницу каждой выписки в ПАПКА/<имя>.html."),
                                       QStringLiteral("ПАПКА"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Показать эту справку."));
    parser.addOptions({outputFile, outputDir, help});
    parser.addPositionalArgument(QStringLiteral("ВЫПИСКА"), QStringLiteral("XML-файл выписки."),
                                 QStringLiteral("ВЫПИСКА…"));
    m_usage = parser.helpText();

    if (!parser.parse(arguments)) {
        m_usageError = parser.errorText();
        return;
    }
    m_helpRequested = parser.isSet(help);
    m_extracts = parser.positionalArguments();
    m_outputFile = parser.value(outputFile);
    m_outputDir = parser.value(outputDir);
    if (m_extracts.isEmpty())
        m_usageError = QStringLiteral("не указана выписка");
    else if (!m_outputFile.isEmpty() && !m_outputDir.isEmpty())
        m_usageError = QStringLiteral("-o и --output-dir вместе не используются");
    else if (m_outputDir.isEmpty() && m_extracts.size() > 1)
        m_usageError = QStringLiteral("для нескольких выписок нужна --output-dir");
}

int RenderCommand::run()
{
    if (m_helpRequested) {
        std::fputs(m_usage.toUtf8().constData(), stdout);
        return Success;
    }
    if (!m_usageError.isEmpty()) {
        complain(m_usageError);
        std::fputs(m_usage.toUtf8().constData(), stderr);
        return UsageError;
    }
    ExtractRenderer renderer(RenderSettings::fromEnvironment());
    return m_outputDir.isEmpty() ? renderToFileOrStdout(renderer) : renderIntoFolder(renderer);
}

int RenderCommand::renderToFileOrStdout(ExtractRenderer &renderer)
{
    const QString extract = m_extracts.first();
    const RenderedPage page = renderer.render(extract);
    if (m_outputFile.isEmpty()) {
        std::fwrite(page.html.constData(), 1, size_t(page.html.size()), stdout);
        std::fflush(stdout);
    } else if (!writeOutput(m_outputFile, page.html)) {
        return UsageError;
    }
    if (page.kind == RenderedPage::Kind::Error) {
        complain(QStringLiteral("%1: %2").arg(extract, page.errorText));
        return RenderFailed;
    }
    return Success;
}

int RenderCommand::renderIntoFolder(ExtractRenderer &renderer)
{
    if (!QDir().mkpath(m_outputDir)) {
        complain(QStringLiteral("не удалось создать папку %1").arg(m_outputDir));
        return UsageError;
    }
    QStringList failed;
    QStringList usedNames;
    bool outputFailed = false;
    for (const QString &extract : m_extracts) {
        const RenderedPage page = renderer.render(extract);
        const QString output = QDir(m_outputDir).filePath(outputNameFor(extract, usedNames));
        outputFailed |= !writeOutput(output, page.html);
        if (page.kind == RenderedPage::Kind::Error) {
            complain(QStringLiteral("%1: %2").arg(extract, page.errorText));
            failed << extract;
        }
    }
    if (!failed.isEmpty()) {
        complain(QStringLiteral("не показаны %1 из %2: %3")
                     .arg(failed.size())
                     .arg(m_extracts.size())
                     .arg(failed.join(QStringLiteral(", "))));
    }
    return outputFailed ? UsageError : failed.isEmpty() ? Success : RenderFailed;
}

// <name>.html; extracts of the same name from different folders get -2, -3…
QString RenderCommand::outputNameFor(const QString &extract, QStringList &usedNames)
{
    const QString base = QFileInfo(extract).completeBaseName();
    QString name = base + QStringLiteral(".html");
    for (int copy = 2; usedNames.contains(name); ++copy)
        name = QStringLiteral("%1-%2.html").arg(base).arg(copy);
    usedNames << name;
    return name;
}

bool RenderCommand::writeOutput(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    complain(QStringLiteral("не удалось записать %1: %2").arg(path, file.errorString()));
    return false;
}

void RenderCommand::complain(const QString &message)
{
    std::fputs(QStringLiteral("norvalis-render: %1\n").arg(message).toUtf8().constData(), stderr);
}
