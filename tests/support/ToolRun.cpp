/*
 * Starts a tool, waits for it within the time limit and turns the way it ended into a ToolRun.
 */
#include "ToolRun.h"

#include <QProcess>

ToolRun ToolRun::run(const QString &program, const QStringList &arguments, const Options &options)
{
    QProcess tool;
    tool.setProcessEnvironment(options.environment);
    if (options.childSetup)
        tool.setChildProcessModifier(options.childSetup);
    tool.start(program, arguments);
    ToolRun result;
    if (!tool.waitForFinished(options.timeoutMs)) {
        // The second wait lets the killed process go before its QProcess is destroyed; output it
        // had already written is not kept.
        tool.kill();
        tool.waitForFinished(10000);
        result.err = QStringLiteral("%1 did not finish within %2 ms").arg(program).arg(options.timeoutMs);
        return result;
    }
    result.finished = tool.exitStatus() == QProcess::NormalExit;
    result.exitCode = result.finished ? tool.exitCode() : -1;
    result.out = tool.readAllStandardOutput();
    result.err = QString::fromUtf8(tool.readAllStandardError());
    return result;
}
