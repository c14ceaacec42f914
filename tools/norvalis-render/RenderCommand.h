#pragma once

#include <QString>
#include <QStringList>

class ExtractRenderer;

// The command line of norvalis-render:
//   norvalis-render EXTRACT [-o FILE]           one page, to FILE or stdout
//   norvalis-render --output-dir DIR EXTRACT…   DIR/<name>.html for each
// Exit status: 0 all shown, 1 some extract got an error page (the page is
// still written), 2 wrong arguments or an output that cannot be written.
class RenderCommand
{
public:
    explicit RenderCommand(const QStringList &arguments);

    int run();

private:
    enum Status { Success = 0, RenderFailed = 1, UsageError = 2 };

    int renderToFileOrStdout(ExtractRenderer &renderer);
    int renderIntoFolder(ExtractRenderer &renderer);
    static QString outputNameFor(const QString &extract, QStringList &usedNames);
    static bool writeOutput(const QString &path, const QByteArray &bytes);
    static void complain(const QString &message);

    QStringList m_extracts;
    QString m_outputFile;
    QString m_outputDir;
    QString m_usageError;
    QString m_usage;
    bool m_helpRequested = false;
};
