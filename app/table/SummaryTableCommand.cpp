/*
 * Writes a summary table on a worker thread while the window shows its progress. run() filters the
 * selection, asks for the target and starts buildTable(); the worker reports through its promise,
 * m_watcher passes the reports to the dialog, and done() tells the outcome. Cancelling goes the
 * other way, from the dialog through the watcher to the promise, which the worker polls between
 * extracts. The worker gets copies of the paths and the target and hands back a Result, so it
 * shares no member with the command.
 */
#include "app/table/SummaryTableCommand.h"

#include "core/ExtractFile.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/UrlOpener.h"
#include "engine/table/ExtractTableBuilder.h"
#include "engine/table/SummaryTable.h"
#include "engine/table/SummaryTableOutput.h"
#include "engine/table/SummaryTableWriter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPromise>
#include <QUrl>
#include <QtConcurrent>

#include <memory>
#include <new>

namespace {

const QString kXlsxFilter = QStringLiteral("Книга Excel (*.xlsx)");
const QString kCsvFilter = QStringLiteral("Файлы CSV, по файлу на лист (*.csv)");

QString askWhereToSave(QWidget *parent, const QString &suggested)
{
    // Goes in as the filter selected first and comes back as the one the user left selected.
    QString filter = kXlsxFilter;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить сводную таблицу"), suggested,
                                                kXlsxFilter + QStringLiteral(";;") + kCsvFilter, &filter,
                                                QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return path;
    // A format recognised in the typed name wins over the filter. Otherwise the filter supplies
    // the ending: an unrecognised "итог" becomes "итог.csv" under the CSV filter and "итог.xlsx"
    // under the other.
    if (SummaryTableWriter::formatOf(path) == SummaryTableWriter::Format::Unknown)
        path += filter == kCsvFilter ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    return path;
}

bool askToOpen(QWidget *parent, const SummaryTableCommand::Result &result)
{
    // Each placeholder is filled before the next piece is appended, so a "%1" inside the path or a
    // note stays as it is.
    QString text = QStringLiteral("Сводная таблица записана в файл\n%1").arg(QDir::toNativeSeparators(result.path));
    if (result.failedFiles > 0)
        text += QStringLiteral("\n\nНе удалось прочитать файлов: %1 (они перечислены на листе «Ошибки»).")
                    .arg(result.failedFiles);
    for (const QString &note : result.notes)
        text += QStringLiteral("\n\n") + note;
    text += QStringLiteral("\n\nОткрыть её?");
    return QMessageBox::question(parent, ErrorBox::applicationTitle, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
           == QMessageBox::Yes;
}

SummaryTableCommand::SaveAnswer &saveAnswer()
{
    // One answer for the whole program, made on first use; the returned reference is what
    // setSaveAnswer() assigns through.
    static SummaryTableCommand::SaveAnswer answer = askWhereToSave;
    return answer;
}

SummaryTableCommand::OpenAnswer &openAnswer()
{
    static SummaryTableCommand::OpenAnswer answer = askToOpen;
    return answer;
}

// Rows go to the output as they are made, so that memory does not grow with the table.
void writeTable(QPromise<SummaryTableCommand::Result> &promise, const QStringList &paths,
                SummaryTableCommand::Result &result)
{
    // Without an output, written stays false and done() shows result.error.
    const std::unique_ptr<SummaryTableOutput> output = SummaryTableWriter::open(result.path, &result.error);
    if (!output)
        return;
    const QVector<ExtractTableBuilder::Source> sources = ExtractTableBuilder::sources(paths);
    promise.setProgressRange(0, int(sources.size()));
    ExtractTableBuilder builder;
    // The callback returns false on a cancel and also once the output has failed, when reading
    // more extracts would serve nothing.
    builder.setProgress([&promise, &output](int done, int) {
        promise.setProgressValue(done);
        return !promise.isCanceled() && !output->failed();
    });
    SummaryTable table;
    table.setRowSink([&output](SummaryTable::Sheet sheet, const QStringList &row) { output->writeRow(sheet, row); });
    builder.build(sources, table);
    // A cancelled table is dropped without finish(). A failed output does go on to finish(), which
    // is given result.error to fill.
    if (promise.isCanceled()) {
        result.cancelled = true;
        return;
    }
    promise.setProgressValueAndText(int(sources.size()), QStringLiteral("Запись таблицы…"));
    result.failedFiles = table.rowCount(SummaryTable::Errors);
    result.written = output->finish(&result.error);
    result.notes = output->notes();
}

void buildTable(QPromise<SummaryTableCommand::Result> &promise, const QStringList &paths, const QString &target)
{
    SummaryTableCommand::Result result;
    result.path = target;
    try {
        writeTable(promise, paths, result);
    } catch (const std::bad_alloc &) {
        // writeTable() may have filled part of the result before memory ran out, so it is started
        // afresh with only the path and the error.
        result = {};
        result.path = target;
        result.error = QStringLiteral("Не хватило памяти для составления таблицы: таблица не записана, "
                                      "прежние файлы оставлены как были.");
    }
    promise.addResult(result);
}

} // namespace

SummaryTableCommand::SummaryTableCommand(QWidget *window) : QObject(window), m_window(window)
{
    // Connected once, as the watcher outlives the single runs; the progress connections are made
    // anew in run().
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &SummaryTableCommand::done);
}

SummaryTableCommand::~SummaryTableCommand()
{
    // The wait blocks until the worker has ended, so no table is still being written once the
    // command is gone.
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

SummaryTableCommand::SaveAnswer SummaryTableCommand::setSaveAnswer(SaveAnswer answer)
{
    SaveAnswer previous = saveAnswer();
    // An empty answer brings the real dialog back. The previous one is returned so that a caller
    // can restore it.
    saveAnswer() = answer ? std::move(answer) : SaveAnswer(askWhereToSave);
    return previous;
}

SummaryTableCommand::OpenAnswer SummaryTableCommand::setOpenAnswer(OpenAnswer answer)
{
    OpenAnswer previous = openAnswer();
    openAnswer() = answer ? std::move(answer) : OpenAnswer(askToOpen);
    return previous;
}

QString SummaryTableCommand::suggestedPath(const QStringList &paths)
{
    const QString name = QStringLiteral("Сводная таблица.xlsx");
    if (paths.isEmpty())
        return QDir::home().filePath(name);
    // "/data/a.xml" gives a table in "/data". A selected folder "/data/2024" gives "/data" as
    // well: the table is offered beside the folder, not in it.
    const QFileInfo first(paths.first());
    return first.absoluteDir().filePath(name);
}

QStringList SummaryTableCommand::extractPaths(const QStringList &paths)
{
    QStringList kept;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir() || ExtractFile::hasXmlExtension(path) || ExtractFile::hasZipExtension(path))
            kept.append(path);
    }
    return kept;
}

void SummaryTableCommand::run(const QStringList &selection)
{
    const QStringList paths = extractPaths(selection);
    // One watcher and one dialog pointer serve one run at a time, so a second run is refused
    // before it asks for a file.
    if (isRunning()) {
        ErrorBox::showMessage(QStringLiteral("Сводная таблица уже составляется. Дождитесь окончания."), m_window);
        return;
    }
    if (paths.isEmpty()) {
        ErrorBox::showMessage(QStringLiteral("Не выделено ни одной выписки или папки."), m_window);
        return;
    }
    // Nothing has started up to here: a run that ends by now emits no finished().
    const QString target = saveAnswer()(m_window, suggestedPath(paths));
    if (target.isEmpty())
        return;

    // The range 0 to 0 shows a busy bar until the worker reports how many extracts there are.
    m_progress = new QProgressDialog(QStringLiteral("Чтение выписок…"), QStringLiteral("Отмена"), 0, 0, m_window);
    m_progress->setObjectName(QStringLiteral("summaryTableProgress"));
    m_progress->setWindowTitle(QStringLiteral("Сводная таблица"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(progressDelayMs);
    // With auto reset or auto close the dialog would vanish at the last extract, while the table
    // is still being finished; done() removes it instead.
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    // The dialog is the receiver or context of the progress connections, so deleting it in done()
    // ends them and the next run does not update twice.
    connect(&m_watcher, &QFutureWatcher<Result>::progressRangeChanged, m_progress.data(), &QProgressDialog::setRange);
    connect(&m_watcher, &QFutureWatcher<Result>::progressValueChanged, m_progress.data(), [this](int value) {
        m_progress->setValue(value);
        m_progress->setLabelText(QStringLiteral("Прочитано выписок: %1 из %2").arg(value).arg(m_progress->maximum()));
    });
    connect(&m_watcher, &QFutureWatcher<Result>::progressTextChanged, m_progress.data(),
            &QProgressDialog::setLabelText);
    // This only requests the stop: the worker notices at its next check, and done() follows when
    // it has ended.
    connect(m_progress.data(), &QProgressDialog::canceled, &m_watcher, &QFutureWatcher<Result>::cancel);
    // Set last, with the connections already in place for the first progress reports.
    m_watcher.setFuture(QtConcurrent::run(buildTable, paths, target));
}

void SummaryTableCommand::done()
{
    // Gone before any question: a progress dialog merely hidden would show
    // itself again once its delay ran out, on top of the question.
    delete m_progress.data();
    Result result;
    const QFuture<Result> future = m_watcher.future();
    // A cancelled future takes no more results, so addResult() in the worker may leave nothing
    // here, and result() must not be called then. A missing result is treated as a cancel.
    if (future.resultCount() > 0)
        result = future.result();
    else
        result.cancelled = true;
    // A cancel passes without message or question. Of a CSV table with several files, the first is
    // opened.
    if (!result.cancelled) {
        if (!result.written)
            ErrorBox::showMessage(result.error, m_window);
        else if (openAnswer()(m_window, result))
            UrlOpener::open(QUrl::fromLocalFile(SummaryTableWriter::outputFiles(result.path).value(0)));
    }
    // Emitted for written, failed and cancelled runs alike, after the user has answered.
    Q_EMIT finished(result);
}
