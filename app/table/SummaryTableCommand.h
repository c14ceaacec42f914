#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The window's "Сводная таблица…": asks where to save the table of the chosen
// extracts (XLSX, or CSV files), reads them off the UI thread under a
// progress dialog that can cancel, and offers to open the result.
class SummaryTableCommand : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        QString path;
        bool written = false;
        bool cancelled = false;
        int failedFiles = 0;
        QString error;
        // What the user should know about the written table (a sheet continued on another).
        QStringList notes;
    };

    // The file to write, or empty when the user cancels; tests answer in place of the dialog.
    using SaveAnswer = std::function<QString(QWidget *parent, const QString &suggested)>;
    // Whether to open the written table.
    using OpenAnswer = std::function<bool(QWidget *parent, const Result &result)>;

    static constexpr int progressDelayMs = 500;

    explicit SummaryTableCommand(QWidget *window);
    ~SummaryTableCommand() override;

    static SaveAnswer setSaveAnswer(SaveAnswer answer);
    static OpenAnswer setOpenAnswer(OpenAnswer answer);

    // Folders in paths stand for the extracts in them; selected files other than
    // extracts and ZIPs (signatures, scans) are left out.
    void run(const QStringList &paths);
    static QStringList extractPaths(const QStringList &paths);
    bool isRunning() const { return m_watcher.isRunning(); }
    QProgressDialog *progressDialog() const { return m_progress; }

    // The name offered first: "Сводная таблица.xlsx" in the folder of the first path.
    static QString suggestedPath(const QStringList &paths);

Q_SIGNALS:
    void finished(const SummaryTableCommand::Result &result);

private:
    void done();

    QWidget *m_window;
    QFutureWatcher<Result> m_watcher;
    QPointer<QProgressDialog> m_progress;
};

Q_DECLARE_METATYPE(SummaryTableCommand::Result)
