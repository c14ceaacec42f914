// Lists one folder with ShellListView several times and reports, per run, the
// time until the first screen of items is painted, the longest gap between
// the ticks of a 10 ms timer on the UI thread while the folder loads, the time
// until every item is listed, and the time until every item's size and date
// are shown; then the time of `ls -f` on the folder.

#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// The figures of one run in milliseconds: longestGap is a length of time, the others count from
// the moment the folder is set.
struct Run
{
    double firstScreen = 0;
    double longestGap = 0;
    double all = 0;
    double details = 0;
};

// Takes a copy, as it sorts. The times 90, 20, 22, 21 and 19 give 21, so one slow run does not
// show; an even count gives the upper of the two middle values, and no values give 0.
double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double milliseconds(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Notes when the viewport paints once it holds a screenful of rows.
class PaintWatch : public QObject
{
public:
    PaintWatch(ShellListView &list, const QElapsedTimer &clock) : m_list(list), m_clock(clock) {}
    double shownAt = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the viewport handles the event, so the time noted is that of the
        // paint's start; later paints leave it alone.
        if (event->type() == QEvent::Paint && shownAt < 0 && screenful())
            shownAt = milliseconds(m_clock);
        return QObject::eventFilter(watched, event);
    }

private:
    bool screenful() const
    {
        const QAbstractItemView *view = m_list.currentView();
        const int rows = m_list.model()->rowCount();
        if (rows == 0)
            return false;
        // sizeHintForRow() can give -1, and the lower bound of 1 keeps the division valid. A
        // viewport 590 pixels high with rows of 20 needs 29 rows, the partly visible one not
        // counted.
        const int rowHeight = std::max(1, view->sizeHintForRow(0));
        return rows >= view->viewport()->height() / rowHeight;
    }

    ShellListView &m_list;
    const QElapsedTimer &m_clock;
};

void waitUntilLoaded(ShellListView &list)
{
    QEventLoop loop;
    QObject::connect(&list, &ShellListView::loadFinished, &loop, &QEventLoop::quit);
    // When loading has already ended the loop is not entered, as no signal would come to end it.
    if (list.isLoading())
        loop.exec();
}

Run measure(ShellListView &list, const QString &folder, const QString &elsewhere)
{
    // Each run starts from the other folder, with its loading finished, so that the measured
    // folder's rows are not already listed.
    list.setAbsolutePath(elsewhere);
    waitUntilLoaded(list);
    QCoreApplication::processEvents();

    Run run;
    QElapsedTimer clock;
    PaintWatch watch(list, clock);
    list.currentView()->viewport()->installEventFilter(&watch);
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(10);
    // The first gap counts from the clock's start, so time blocked inside setAbsolutePath() is
    // included.
    double lastTick = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = milliseconds(clock);
        run.longestGap = std::max(run.longestGap, now - lastTick);
        lastTick = now;
    });
    // Each insertion overwrites the time, so that of the last one remains. The connection must end
    // before this function returns, as the list outlives the variables the handler refers to.
    const auto inserted =
        QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, [&] { run.all = milliseconds(clock); });
    ticks.start();
    clock.start();
    list.setAbsolutePath(folder);
    waitUntilLoaded(list);
    run.details = milliseconds(clock);
    // A block that lasts to the end has no tick after it: with the last tick at 40 ms and the end
    // at 190 ms, this counts a gap of 150 ms.
    run.longestGap = std::max(run.longestGap, run.details - lastTick);
    QObject::disconnect(inserted);
    // The first screen may paint after the last row arrives in a small folder.
    while (watch.shownAt < 0 && milliseconds(clock) < run.details + 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    run.firstScreen = watch.shownAt;
    list.currentView()->viewport()->removeEventFilter(&watch);
    return run;
}

double timeLs(const QString &folder)
{
    QProcess ls;
    ls.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // The time includes starting the process; the output goes to the null device, so no terminal
    // slows it.
    clock.start();
    ls.start(QStringLiteral("ls"), {QStringLiteral("-f"), folder});
    ls.waitForFinished(-1);
    return milliseconds(clock);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: norvalis-list-bench FOLDER [RUNS] [STYLE 0-3]\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    const auto style = ShellListView::ViewStyle(args.size() > 3 ? args[3].toInt() : ShellListView::vsReport);

    QTemporaryDir empty;
    ShellListView list;
    list.setViewStyle(style);
    list.resize(800, 600);
    // The list must be shown to receive the paint events that measure() waits for.
    list.show();
    QCoreApplication::processEvents();

    QVector<double> first, gaps, all, details, ls;
    int items = 0;
    for (int i = 0; i < runs; ++i) {
        const Run run = measure(list, folder, empty.path());
        items = list.model()->rowCount();
        first.append(run.firstScreen);
        gaps.append(run.longestGap);
        all.append(run.all);
        details.append(run.details);
        ls.append(timeLs(folder));
    }
    // The exit code follows the worst run, not the median: 0 up to 100 ms and 1 above it, while 2
    // means wrong usage.
    const double worstGap = *std::max_element(gaps.begin(), gaps.end());
    QTextStream out(stdout);
    out << "items listed:                 " << items << "\n";
    out << "view style:                   " << int(style) << "\n";
    out << "runs:                         " << runs << " (medians below)\n";
    out << QString::asprintf("first screen shown:           %8.1f ms\n", median(first));
    out << QString::asprintf("longest UI-thread gap:        %8.1f ms (worst run %.1f ms, limit 100 ms)\n", median(gaps),
                             worstGap);
    out << QString::asprintf("all items listed:             %8.1f ms\n", median(all));
    out << QString::asprintf("all sizes and dates shown:    %8.1f ms\n", median(details));
    out << QString::asprintf("ls -f:                        %8.1f ms\n", median(ls));
    out << QString::asprintf("ratio ShellListView/ls:       %8.1f (all items), %.1f (first screen), "
                             "%.1f (sizes and dates)\n",
                             median(all) / median(ls), median(first) / median(ls), median(details) / median(ls));
    return worstGap <= 100 ? 0 : 1;
}
