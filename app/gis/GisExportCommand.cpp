/*
 * Takes a selection of files and folders through a GIS export: run() filters it, asks for the
 * options and starts exportLayers() on a pool thread, and done() follows on the UI thread with the
 * summary. Progress and cancelling travel through the promise and m_watcher, so the worker touches
 * no widget. The two dialogs are called through replaceable functions that all instances share.
 */
#include "app/gis/GisExportCommand.h"

#include "app/gis/GisExportDialog.h"
#include "core/ExtractFile.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/UrlOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPromise>
#include <QPushButton>
#include <QUrl>
#include <QtConcurrent>

#include <new>

namespace {

std::optional<GisExporter::Options> askOptions(QWidget *parent, const QStringList &paths)
{
    GisExportDialog dialog(paths, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}

bool showSummary(QWidget *parent, const GisExportCommand::Result &result)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("gisExportSummary"));
    box.setWindowTitle(ErrorBox::applicationTitle);
    const bool written = result.outcome == GisExporter::Outcome::Written;
    QString text = written ? QStringLiteral("Слои записаны: %1").arg(QDir::toNativeSeparators(result.options.target))
                           : result.error;
    if (written && !result.reportLocation.isEmpty())
        text += QStringLiteral("\nОтчёт: %1").arg(QDir::toNativeSeparators(result.reportLocation));
    box.setText(text);
    box.setDetailedText(result.summary);
    // The first two lines of the summary are visible at once; the whole text waits under the
    // details button.
    box.setInformativeText(result.summary.section(QLatin1Char('\n'), 0, 1));
    box.setIcon(written ? QMessageBox::Information : QMessageBox::Warning);
    QPushButton *open = nullptr;
    // A database target has no folder to open, so the button is left out and the function returns
    // false.
    if (written && result.options.format.kind != GisFormat::PostGis)
        open = box.addButton(QStringLiteral("Открыть папку"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Ok);
    box.exec();
    return open && box.clickedButton() == open;
}

// A static inside a function is built on first use, and the reference lets setOptionsAnswer()
// replace it.
GisExportCommand::OptionsAnswer &optionsAnswer()
{
    static GisExportCommand::OptionsAnswer answer = askOptions;
    return answer;
}

GisExportCommand::SummaryAnswer &summaryAnswer()
{
    static GisExportCommand::SummaryAnswer answer = showSummary;
    return answer;
}

// Runs on a worker thread. QtConcurrent supplies the promise and holds its own copies of the paths
// and options, so the caller's may go out of scope.
void exportLayers(QPromise<GisExportCommand::Result> &promise, const QStringList &paths,
                  const GisExporter::Options &options)
{
    GisExportCommand::Result result;
    result.options = options;
    try {
        GisExporter exporter(options);
        promise.setProgressRange(0, 100);
        // Called during the run: it passes the percentage to the watcher and returns false once
        // the user has cancelled.
        exporter.setProgress([&promise](int percent) {
            promise.setProgressValue(percent);
            return !promise.isCanceled();
        });
        result.outcome = exporter.run(paths);
        result.summary = exporter.report().summary();
        result.error = exporter.errorString();
        result.reportLocation = exporter.reportLocation();
        result.failedFiles = exporter.report().filesFailed();
    } catch (const std::bad_alloc &) {
        result.outcome = GisExporter::Outcome::Failed;
        result.error = QStringLiteral("Не хватило памяти для экспорта: ничего не записано.");
    }
    // A cancelled future takes no more results, so after a cancel this adds nothing; done() relies
    // on that.
    promise.addResult(result);
}

} // namespace

GisExportCommand::GisExportCommand(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("gisExportCommand"));
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &GisExportCommand::done);
}

GisExportCommand::~GisExportCommand()
{
    // Destroying a watcher does not stop its task. The destructor cancels and then blocks until
    // the worker has returned, so no export outlives the window.
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

GisExportCommand::OptionsAnswer GisExportCommand::setOptionsAnswer(OptionsAnswer answer)
{
    OptionsAnswer previous = optionsAnswer();
    // An empty function brings the built-in dialog back; the returned one lets the caller restore
    // what was set before.
    optionsAnswer() = answer ? std::move(answer) : OptionsAnswer(askOptions);
    return previous;
}

GisExportCommand::SummaryAnswer GisExportCommand::setSummaryAnswer(SummaryAnswer answer)
{
    SummaryAnswer previous = summaryAnswer();
    summaryAnswer() = answer ? std::move(answer) : SummaryAnswer(showSummary);
    return previous;
}

QString GisExportCommand::folderOf(const GisExporter::Options &options)
{
    // For a file target /gis/plots.gpkg this is /gis; for a folder format with target /gis/plots
    // it is /gis/plots itself.
    const QFileInfo info(options.target);
    return options.format.isFolder() ? info.absoluteFilePath() : info.absolutePath();
}

void GisExportCommand::run(const QStringList &selection)
{
    QStringList paths;
    for (const QString &path : selection) {
        if (QFileInfo(path).isDir() || ExtractFile::hasXmlExtension(path) || ExtractFile::hasZipExtension(path))
            paths.append(path);
    }
    // There is one watcher and one progress dialog, so a second export must not start before the
    // first has finished.
    if (isRunning()) {
        ErrorBox::showMessage(QStringLiteral("Экспорт в ГИС уже идёт. Дождитесь окончания."), m_window);
        return;
    }
    if (paths.isEmpty()) {
        ErrorBox::showMessage(QStringLiteral("Не выделено ни одной выписки, архива или папки."), m_window);
        return;
    }
    const std::optional<GisExporter::Options> options = optionsAnswer()(m_window, paths);
    if (!options)
        return;

    // Not modal: the window stays usable while the layers are written.
    m_progress = new QProgressDialog(QStringLiteral("Экспорт в ГИС: чтение выписок…"), QStringLiteral("Отмена"), 0, 100,
                                     m_window);
    m_progress->setObjectName(QStringLiteral("gisExportProgress"));
    m_progress->setWindowTitle(QStringLiteral("Экспорт в ГИС"));
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setMinimumDuration(0);
    // Without these two the dialog would reset and hide itself on reaching 100, while the worker
    // may still be busy; done() closes it instead.
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    // The progress dialog is the context object, so this connection goes with it and does not pile
    // up over repeated exports.
    connect(&m_watcher, &QFutureWatcher<Result>::progressValueChanged, m_progress.data(), [this](int value) {
        m_progress->setValue(value);
        m_progress->setLabelText(value < 60 ? QStringLiteral("Экспорт в ГИС: чтение выписок…")
                                            : QStringLiteral("Экспорт в ГИС: запись слоёв…"));
    });
    connect(m_progress.data(), &QProgressDialog::canceled, &m_watcher, &QFutureWatcher<Result>::cancel);
    // The future is set last, after the connections, so that no early signal is missed.
    m_watcher.setFuture(QtConcurrent::run(exportLayers, paths, *options));
}

void GisExportCommand::done()
{
    // Deferred deletion waits until control is back in the outer event loop, and the summary box
    // below runs a loop of its own; hide() takes the dialog off the screen before that.
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
    }
    Result result;
    const QFuture<Result> future = m_watcher.future();
    // With no result in the future, the default Result stands, and its outcome is Cancelled.
    if (future.resultCount() > 0)
        result = future.result();
    // A cancelled export shows no summary, but finished() is emitted in either case, after the
    // summary has been closed.
    if (result.outcome != GisExporter::Outcome::Cancelled && summaryAnswer()(m_window, result))
        UrlOpener::open(QUrl::fromLocalFile(folderOf(result.options)));
    Q_EMIT finished(result);
}
