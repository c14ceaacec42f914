#pragma once

#include "engine/gis/GisExporter.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The window's "Экспорт в ГИС…": a dialog for the format, the target and the
// options; the export off the UI thread under a progress dialog that can
// cancel and leaves the window usable; the summary with "Открыть папку".
class GisExportCommand : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        GisExporter::Options options;
        GisExporter::Outcome outcome = GisExporter::Outcome::Cancelled;
        QString summary;
        QString error;
        QString reportLocation;
        int failedFiles = 0;
    };

    // The export chosen in the dialog, or nothing when the user cancels; tests answer in its place.
    using OptionsAnswer = std::function<std::optional<GisExporter::Options>(QWidget *parent, const QStringList &paths)>;
    // Shows the summary; returns whether the user asked to open the folder.
    using SummaryAnswer = std::function<bool(QWidget *parent, const Result &result)>;

    explicit GisExportCommand(QWidget *window);
    ~GisExportCommand() override;

    static OptionsAnswer setOptionsAnswer(OptionsAnswer answer);
    static SummaryAnswer setSummaryAnswer(SummaryAnswer answer);

    // Folders stand for the extracts in them; other files than XML and ZIP are left out.
    void run(const QStringList &paths);
    bool isRunning() const { return m_watcher.isRunning(); }
    QProgressDialog *progressDialog() const { return m_progress; }

    // The folder that "Открыть папку" opens: the target folder, or the file's folder.
    static QString folderOf(const GisExporter::Options &options);

Q_SIGNALS:
    void finished(const GisExportCommand::Result &result);

private:
    void done();

    QWidget *m_window;
    QFutureWatcher<Result> m_watcher;
    QPointer<QProgressDialog> m_progress;
};

Q_DECLARE_METATYPE(GisExportCommand::Result)
