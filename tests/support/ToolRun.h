#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// One run of a command-line tool of the program, to its end, as a test sees it.
struct ToolRun
{
    // False when the tool did not end within the bound (it is then killed) or
    // did not end normally; exitCode is -1 then.
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QString err;

    QString outText() const { return QString::fromUtf8(out); }
    QStringList outLines() const { return outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    struct Options
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        int timeoutMs = 60000;
        // Run in the child before the tool starts (limits, for one).
        std::function<void()> childSetup;
    };
    static ToolRun run(const QString &program, const QStringList &arguments, const Options &options);
    static ToolRun run(const QString &program, const QStringList &arguments)
    {
        return run(program, arguments, Options());
    }
};
