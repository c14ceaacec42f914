#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private CUPS scheduler for print tests: its own configuration and spool
// folders, listening on a Unix socket, with one raw queue that keeps every
// job's document in the spool folder. Setting CUPS_SERVER to socketPath()
// points the program at it.
class LocalCupsServer
{
public:
    LocalCupsServer();
    ~LocalCupsServer();

    // Starts the scheduler and, when `queue` is not empty, adds that queue as
    // the default destination. Returns false with errorString() set on failure.
    bool start(const QString &queue = QStringLiteral("norvalis-test"));
    void stop();

    QString socketPath() const;
    QString errorString() const { return m_error; }

    // The documents of the jobs received so far, oldest first.
    QStringList jobDocuments() const;
    // Waits until `count` documents are there (or the time is up).
    bool waitForJobs(int count, int timeoutMs = 30000) const;

    // The text of a PDF (pdftotext) and its page size in points (pdfinfo).
    static QString pdfText(const QString &pdfPath);
    static QString pdfPageSize(const QString &pdfPath);

private:
    bool writeConfiguration();
    bool addDefaultQueue(const QString &queue);
    bool runTool(const QString &program, const QStringList &arguments);

    QTemporaryDir m_root;
    QProcess m_scheduler;
    QString m_error;
};
