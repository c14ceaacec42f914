// Drives the real main window offscreen and times what a user waits for.
//
// Everyday extracts: the time from a mouse click on an extract in the list to
// the print commands being enabled, median over repeated clicks, for an old
// extract with a local stylesheet and for a new-format land extract; against
// the floor: the same web view loading the page already rendered, from a file.
// Large extracts (cadastral plans of 3.6, 19 and 64 MB, an old plan with a
// stylesheet of its own, and a 100 MB extract shown as its XML tree): from the click to the first screen, the first
// paint of the new page's content as the page itself records it (first-contentful-paint against the click's wall-clock
// time), and to the commands enabled, against `norvalis-render` on the same file run in the same session, and to the
// whole page's own first paint; and the user-interface thread's longest stall meanwhile (a 10 ms timer that should
// never wait much longer); for the tree, also the peak resident memory of the window's processes (the program and the
// web engine's) meanwhile.
//
// Usage: norvalis-window-bench --old FILE --land FILE --stylesheets DIR [--plan FILE]... [--styled FILE]
//        [--tree FILE]... [--render-tool PATH] [--rounds N] [--plan-rounds N]
// (bench/window prepares the files and runs it).

#include "app/APPMain.h"
#include "app/Application.h"
#include "bench/window-bench/ProcessTreeMemory.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/PageResourcePolicy.h"
#include "ui/browser/PageSchemeHandler.h"
#include "ui/browser/WebBrowser.h"
#include "engine/render/ExtractRenderer.h"
#include "ui/shell/ShellListView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kTimeoutMs = 300000;

// The address of the page in the view and the wall-clock time of its first
// contentful paint in ms since the epoch (-1: none yet).
const char kFirstPaintQuery[] =
    "(function () {"
    "  var paint = performance.getEntriesByName('first-contentful-paint');"
    "  return [location.href, paint.length ? performance.timeOrigin + paint[0].startTime : -1];"
    "})()";

struct ScreenWatch
{
    bool asking = false;
    double epochMs = -1;      // the first paint of any new page (the first sheets, or the whole page)
    double wholeEpochMs = -1; // the first paint of the whole page, once the document is complete
};

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return 0;
    const int middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double ms(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Runs the event loop until done() holds; false after timeoutMs.
bool waitUntil(const std::function<bool()> &done, int timeoutMs, const char *what)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            std::fprintf(stderr, "window-bench: gave up waiting for %s\n", what);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

class Bench
{
public:
    Bench(TformMain &window) : m_window(window), m_print(window.findChild<QAction *>(QStringLiteral("actPrint"))) {}

    // From the click on the file's row to the commands enabled, in ms; -1 on failure.
    double clickToCommands(const QString &fileName)
    {
        const Click click = clickAndWatch(fileName, false);
        lastRendered = click.rendered;
        lastComplete = click.complete;
        return click.commands;
    }

    // What a click on a large extract gives, in ms after the click; -1: it did not come.
    struct Click
    {
        double firstScreen = -1;   // the first new page's own first contentful paint
        double firstSheets = -1;   // the first sheets in the view
        double rendered = -1;      // the whole page made and handed to the view
        double commands = -1;      // the print commands enabled
        double complete = -1;      // the page in the view (the document complete)
        double wholeScreen = -1;   // the whole page's own first contentful paint
        double longestStall = -1;  // the longest wait of the UI thread's 10 ms timer
        double peakMemoryMb = -1;  // the window's processes at their peak, in MB
        double startMemoryMb = -1; // the same at the click
    };

    Click clickAndWatch(const QString &fileName, bool watchScreen)
    {
        Click click;
        QAbstractItemView *list = m_window.fileList()->currentView();
        const QModelIndex index = rowOf(list, fileName);
        if (!index.isValid()) {
            std::fprintf(stderr, "window-bench: %s is not in the list\n", qPrintable(fileName));
            return click;
        }
        list->scrollTo(index);
        // A click on the row already selected would open nothing.
        if (list->selectionModel()->isSelected(index))
            list->clearSelection();
        WebBrowser *browser = m_window.documentView();
        const QString before = browser->view()->url().toString();
        QElapsedTimer clock;
        const QMetaObject::Connection commands =
            QObject::connect(m_print, &QAction::enabledChanged, m_print, [&](bool enabled) {
                if (enabled && click.commands < 0)
                    click.commands = ms(clock);
            });
        const QMetaObject::Connection sheets = QObject::connect(browser, &WebBrowser::firstSheetsShown, browser, [&] {
            if (click.firstSheets < 0)
                click.firstSheets = ms(clock);
        });
        QTimer heartbeat;
        heartbeat.setInterval(10);
        QElapsedTimer sinceBeat;
        QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
            click.longestStall = qMax(click.longestStall, ms(sinceBeat));
            sinceBeat.start();
        });
        // The page's first paint, asked of the page in the application's world
        // (the page's own scripts are off) every 25 ms until the new page has one.
        auto paint = std::make_shared<ScreenWatch>();
        QTimer asker;
        asker.setInterval(25);
        QObject::connect(&asker, &QTimer::timeout, &asker, [paint, browser, before] {
            if (paint->asking || paint->wholeEpochMs > 0)
                return;
            paint->asking = true;
            const bool complete = browser->ReadyState() == WebBrowser::Complete;
            const QString whole = browser->documentUrl().toString();
            browser->view()->page()->runJavaScript(
                QString::fromLatin1(kFirstPaintQuery), QWebEngineScript::ApplicationWorld,
                [paint, before, complete, whole](const QVariant &v) {
                    paint->asking = false;
                    const QVariantList answer = v.toList();
                    if (answer.size() != 2 || answer[0].toString() == before || answer[1].toDouble() <= 0)
                        return;
                    if (paint->epochMs < 0)
                        paint->epochMs = answer[1].toDouble();
                    if (complete && answer[0].toString() == whole)
                        paint->wholeEpochMs = answer[1].toDouble();
                });
        });
        ProcessTreeMemory memory;
        if (watchScreen)
            click.startMemoryMb = memory.start() / 1e6;
        const double clickEpochMs = double(QDateTime::currentMSecsSinceEpoch());
        clock.start();
        sinceBeat.start();
        heartbeat.start();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        if (watchScreen)
            asker.start();
        const bool done = waitUntil(
            [&] {
                if (click.rendered < 0 && browser->ReadyState() >= WebBrowser::Loaded)
                    click.rendered = ms(clock);
                if (click.complete < 0 && browser->ReadyState() == WebBrowser::Complete)
                    click.complete = ms(clock);
                return click.commands >= 0 && click.complete >= 0 && (!watchScreen || paint->wholeEpochMs > 0);
            },
            kTimeoutMs, "the commands after a click");
        if (watchScreen)
            click.peakMemoryMb = memory.stop() / 1e6;
        QObject::disconnect(commands);
        QObject::disconnect(sheets);
        if (watchScreen && paint->wholeEpochMs > 0) {
            click.firstScreen = paint->epochMs - clickEpochMs;
            click.wholeScreen = paint->wholeEpochMs - clickEpochMs;
        }
        if (!done)
            click.commands = -1;
        return click;
    }

    // The same web view loading an already rendered page from a file, in ms.
    double floorLoad(const QString &htmlPath, const QUrl &direct = {})
    {
        QWebEngineView *view = m_window.documentView()->view();
        // The program's pages never load files; the floor page is one.
        QWebEngineProfile *profile = view->page()->profile();
        auto *policy = profile->findChild<PageResourcePolicy *>(QString(), Qt::FindDirectChildrenOnly);
        profile->setUrlRequestInterceptor(nullptr);
        bool finished = false;
        double at = -1;
        QElapsedTimer clock;
        const QMetaObject::Connection watch =
            QObject::connect(view->page(), &QWebEnginePage::loadFinished, view, [&](bool ok) {
                if (!finished) {
                    finished = true;
                    at = ok ? ms(clock) : -1;
                }
            });
        clock.start();
        view->load(direct.isValid() ? direct : QUrl::fromLocalFile(htmlPath));
        const bool done = waitUntil([&] { return finished; }, kTimeoutMs, "the floor page");
        QObject::disconnect(watch);
        profile->setUrlRequestInterceptor(policy);
        if (done && at < 0)
            std::fprintf(stderr, "window-bench: the view did not load %s\n", qPrintable(htmlPath));
        return done ? at : -1;
    }

    // Of the last click: when the page was rendered and handed to the view,
    // and when the view had it, in ms.
    double lastRendered = -1;
    double lastComplete = -1;

private:
    static QModelIndex rowOf(QAbstractItemView *view, const QString &fileName)
    {
        QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            if (index.data().toString() == fileName
                || index.data().toString() == QFileInfo(fileName).completeBaseName())
                return index;
        }
        return {};
    }

    TformMain &m_window;
    QAction *m_print;
};

void report(const char *name, const QVector<double> &clicks, const QVector<double> &floors)
{
    const double click = median(clicks);
    const double floor = median(floors);
    std::printf("  %-28s click to commands: median %6.0f ms (min %4.0f, max %5.0f); floor (rendered page from a file): "
                "median %5.0f ms; ratio %.2f  (goals <= 250 ms, <= 1.3)\n",
                name, click, *std::min_element(clicks.begin(), clicks.end()),
                *std::max_element(clicks.begin(), clicks.end()), floor, floor > 0 ? click / floor : 0.0);
}

// The best wall time of `norvalis-render -o OUT FILE` in two runs, in ms; -1 when it fails.
double renderToolMs(const QString &tool, const QString &extract, const QString &out)
{
    double best = -1;
    for (int run = 0; run < 2; ++run) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(tool, {QStringLiteral("-o"), out, extract});
        if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        const double took = ms(clock);
        best = best < 0 ? took : qMin(best, took);
    }
    return best;
}

QVector<double> figures(const QVector<Bench::Click> &clicks, double Bench::Click::*figure)
{
    QVector<double> values;
    for (const Bench::Click &click : clicks)
        values.append(click.*figure);
    return values;
}

double longestStall(const QVector<Bench::Click> &clicks)
{
    const QVector<double> stalls = figures(clicks, &Bench::Click::longestStall);
    return *std::max_element(stalls.begin(), stalls.end());
}

QString sizeName(const QString &path)
{
    return QStringLiteral("%1 MB").arg(QFileInfo(path).size() / 1e6, 0, 'f', 1);
}

// A plan our template shows: first screen after the click, commands against norvalis-render.
void reportPlan(const QString &plan, const QVector<Bench::Click> &clicks, double renderMs)
{
    const double commands = median(figures(clicks, &Bench::Click::commands));
    std::printf("  %-28s first screen %5.0f ms after the click (goal <= 1500; first sheets in the view at %5.0f ms); "
                "commands enabled %6.0f ms, norvalis-render %6.0f ms, ratio %.2f (goal <= 2); whole page painted at "
                "%6.0f ms; longest UI stall %3.0f ms (goal <= 100)\n",
                qPrintable(QStringLiteral("cadastral plan, %1").arg(sizeName(plan))),
                median(figures(clicks, &Bench::Click::firstScreen)),
                median(figures(clicks, &Bench::Click::firstSheets)), commands, renderMs,
                renderMs > 0 ? commands / renderMs : 0.0, median(figures(clicks, &Bench::Click::wholeScreen)),
                longestStall(clicks));
}

// An extract with a stylesheet of its own: first screen after its transform.
void reportStyled(const QString &extract, const QVector<Bench::Click> &clicks, double renderMs)
{
    QVector<double> afterTransform;
    for (const Bench::Click &click : clicks)
        afterTransform.append(click.firstScreen - click.rendered);
    const double commands = median(figures(clicks, &Bench::Click::commands));
    std::printf("  %-28s page made %5.0f ms after the click, first screen %5.0f ms after that (goal <= 1000); "
                "commands enabled %6.0f ms, norvalis-render %6.0f ms, ratio %.2f (goal <= 2); longest UI stall "
                "%3.0f ms (goal <= 100)\n",
                qPrintable(QStringLiteral("own stylesheet, %1").arg(sizeName(extract))),
                median(figures(clicks, &Bench::Click::rendered)), median(afterTransform), commands, renderMs,
                renderMs > 0 ? commands / renderMs : 0.0, longestStall(clicks));
}

// An extract shown as its XML tree: first screen, commands, and memory.
void reportTree(const QString &extract, const QVector<Bench::Click> &clicks, double renderMs)
{
    const double commands = median(figures(clicks, &Bench::Click::commands));
    const QVector<double> peaks = figures(clicks, &Bench::Click::peakMemoryMb);
    std::printf("  %-28s first screen %5.0f ms after the click (goal <= 1000); commands enabled %6.0f ms, "
                "norvalis-render %6.0f ms, ratio %.2f; whole page painted at %6.0f ms; window's processes at "
                "their peak %5.0f MB (goal < 1024; %5.0f MB at the click); longest UI stall %3.0f ms (goal <= 100)\n",
                qPrintable(QStringLiteral("XML tree, %1").arg(sizeName(extract))),
                median(figures(clicks, &Bench::Click::firstScreen)), commands, renderMs,
                renderMs > 0 ? commands / renderMs : 0.0, median(figures(clicks, &Bench::Click::wholeScreen)),
                *std::max_element(peaks.begin(), peaks.end()), median(figures(clicks, &Bench::Click::startMemoryMb)),
                longestStall(clicks));
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("NORVALIS_TEMPLATE_DIR");
    Application::prepare();
    Application app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("old"), QStringLiteral("Old extract naming a stylesheet."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("land"), QStringLiteral("New-format land extract."), QStringLiteral("file")});
    parser.addOption(
        {QStringLiteral("plan"), QStringLiteral("Large cadastral plan (repeatable)."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("styled"), QStringLiteral("Large extract with a stylesheet (repeatable)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("tree"), QStringLiteral("Large extract shown as its XML tree (repeatable)."),
                      QStringLiteral("file")});
    parser.addOption(
        {QStringLiteral("stylesheets"), QStringLiteral("Local stylesheet folder."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("render-tool"), QStringLiteral("norvalis-render, timed on the large extracts."),
                      QStringLiteral("path")});
    parser.addOption(
        {QStringLiteral("rounds"), QStringLiteral("Clicks per extract."), QStringLiteral("n"), QStringLiteral("15")});
    parser.addOption({QStringLiteral("plan-rounds"), QStringLiteral("Clicks per large extract."), QStringLiteral("n"),
                      QStringLiteral("3")});
    parser.process(app);
    const QString old = parser.value(QStringLiteral("old"));
    const QString land = parser.value(QStringLiteral("land"));
    const QStringList plans = parser.values(QStringLiteral("plan"));
    const QStringList styled = parser.values(QStringLiteral("styled"));
    const QStringList trees = parser.values(QStringLiteral("tree"));
    const QString renderTool = parser.value(QStringLiteral("render-tool"));
    const int rounds = qMax(3, parser.value(QStringLiteral("rounds")).toInt());
    const int planRounds = qMax(1, parser.value(QStringLiteral("plan-rounds")).toInt());
    if (old.isEmpty() || land.isEmpty() || QFileInfo(old).absolutePath() != QFileInfo(land).absolutePath()) {
        std::fprintf(stderr, "window-bench: --old and --land must name files of one folder\n");
        return 2;
    }
    for (const QString &large : plans + styled + trees) {
        if (QFileInfo(large).absolutePath() != QFileInfo(old).absolutePath()) {
            std::fprintf(stderr, "window-bench: %s is not in the folder of --old\n", qPrintable(large));
            return 2;
        }
    }

    // norvalis-render finds the stylesheets where the window does.
    qputenv("NORVALIS_STYLESHEET_DIR", QFile::encodeName(parser.value(QStringLiteral("stylesheets"))));
    RenderSettings settings = RenderSettings::fromEnvironment();
    settings.stylesheetDir = parser.value(QStringLiteral("stylesheets"));
    settings.cacheDir = home.filePath(QStringLiteral("cache"));
    settings.templateDir.clear();

    // The floor pages: what the view shows for each extract, written to files.
    QStringList floorPages;
    {
        ExtractRenderer renderer(settings);
        for (const QString &extract : {old, land}) {
            const QString path = home.filePath(QFileInfo(extract).completeBaseName() + QStringLiteral(".html"));
            QFile page(path);
            if (!page.open(QIODevice::WriteOnly) || page.write(renderer.render(extract).html) < 0)
                return 2;
            floorPages.append(path);
        }
    }

    {
        ExtractRenderer renderer(settings);
        for (const QString &extract : {old, land}) {
            renderer.render(extract);
            QElapsedTimer clock;
            clock.start();
            const RenderedPage page = renderer.render(extract);
            std::printf("  render alone of %s: %.0f ms, page %lld KB\n", qPrintable(QFileInfo(extract).fileName()),
                        ms(clock), qint64(page.html.size() / 1024));
        }
    }

    BrowserContext browsers(settings);
    TformMain window(browsers);
    window.resize(1280, 960);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    window.fileList()->setAbsolutePath(QFileInfo(old).absolutePath());
    if (!waitUntil(
            [&] {
                return !window.fileList()->isLoading()
                       && window.fileList()->currentView()->model()->rowCount(
                              window.fileList()->currentView()->rootIndex())
                              >= 2;
            },
            kTimeoutMs, "the list of the folder"))
        return 1;

    Bench bench(window);
    // A first round of each warms the caches, as a user's first click would.
    bench.floorLoad(floorPages[0]);
    bench.floorLoad(floorPages[1]);
    bench.clickToCommands(QFileInfo(old).fileName());
    bench.clickToCommands(QFileInfo(land).fileName());

    // Clicks follow clicks and file loads follow file loads: a page from a file
    // is another site, and a change of site starts another renderer process,
    // which a user clicking from extract to extract never waits for.
    QVector<double> oldClicks, landClicks, oldFloors, landFloors, oldRendered, landRendered, oldComplete, landComplete;
    for (int round = 0; round < rounds; ++round) {
        oldClicks.append(bench.clickToCommands(QFileInfo(old).fileName()));
        oldRendered.append(bench.lastRendered);
        oldComplete.append(bench.lastComplete);
        landClicks.append(bench.clickToCommands(QFileInfo(land).fileName()));
        landRendered.append(bench.lastRendered);
        landComplete.append(bench.lastComplete);
    }
    bench.floorLoad(floorPages[1]); // the change of site, not counted
    for (int round = 0; round < rounds; ++round) {
        oldFloors.append(bench.floorLoad(floorPages[0]));
        landFloors.append(bench.floorLoad(floorPages[1]));
    }
    for (const QVector<double> *figures : {&oldClicks, &landClicks, &oldFloors, &landFloors}) {
        if (figures->contains(-1))
            return 1;
    }
    std::printf("Main window, offscreen, %d clicks each (%s)\n", rounds, qPrintable(QSysInfo::prettyProductName()));
    report(qPrintable(QStringLiteral("old, %1 KB").arg(QFileInfo(old).size() / 1024)), oldClicks, oldFloors);
    std::printf("  %-28s of which click to page rendered: median %.0f ms; click to the page in the view: median %.0f "
                "ms, ratio to the floor %.2f\n",
                "", median(oldRendered), median(oldComplete), median(oldComplete) / median(oldFloors));
    report(qPrintable(QStringLiteral("new-format land, %1 KB").arg(QFileInfo(land).size() / 1024)), landClicks,
           landFloors);
    std::printf("  %-28s of which click to page rendered: median %.0f ms; click to the page in the view: median %.0f "
                "ms, ratio to the floor %.2f\n",
                "", median(landRendered), median(landComplete), median(landComplete) / median(landFloors));
    // The same rendered pages handed to the view through the program's own
    // scheme, as the window does: what the delivery costs beside a file.
    const auto throughScheme = [&](const QString &htmlPath, const QString &extract, int times) {
        RenderedPage page;
        page.kind = RenderedPage::Kind::Transformed;
        QFile file(htmlPath);
        if (!file.open(QIODevice::ReadOnly))
            return -1.0;
        page.html = file.readAll();
        QVector<double> loads;
        for (int i = 0; i < times; ++i) {
            bench.clickToCommands(QFileInfo(old).fileName());
            loads.append(bench.floorLoad({}, browsers.pages()->publish(page, extract)));
        }
        return median(loads);
    };
    std::printf("  %-28s the land page through the program's scheme instead of a file: median %.0f ms\n", "",
                throughScheme(floorPages[1], land, rounds));

    // Large extracts: each click comes after a click on the land extract, as
    // a user comes to a large file from another one; norvalis-render runs on
    // the same file in between.
    // The web engine gives a page's memory back some time after the view has
    // gone on (when its collector runs): the tree's memory is measured from a
    // click after the memory is back near what the everyday extracts took.
    const qint64 everydayBytes = ProcessTreeMemory::residentBytes();
    const auto memoryGivenBack = [everydayBytes] {
        const qint64 near = everydayBytes + 256LL * 1024 * 1024;
        if (!waitUntil([near] { return ProcessTreeMemory::residentBytes() <= near; }, 60000,
                       "the memory of the large page before to be given back"))
            std::fprintf(stderr, "window-bench: measured with the large page's memory still held\n");
    };
    const auto clicksOn = [&](const QString &extract, double *renderMs, bool settled = false) {
        *renderMs =
            renderTool.isEmpty() ? -1 : renderToolMs(renderTool, extract, home.filePath(QStringLiteral("out.html")));
        QVector<Bench::Click> clicks;
        for (int round = 0; round < planRounds; ++round) {
            bench.clickToCommands(QFileInfo(land).fileName());
            if (settled)
                memoryGivenBack();
            const Bench::Click click = bench.clickAndWatch(QFileInfo(extract).fileName(), true);
            if (click.commands < 0 || click.firstScreen < 0)
                return QVector<Bench::Click>();
            clicks.append(click);
        }
        return clicks;
    };
    if (!plans.isEmpty() || !styled.isEmpty() || !trees.isEmpty())
        std::printf("Large extracts, medians of %d clicks each:\n", planRounds);
    // The tree's memory is measured once the large pages before it are gone.
    const struct
    {
        const QStringList &extracts;
        void (*report)(const QString &, const QVector<Bench::Click> &, double);
        bool settled;
    } kinds[] = {{plans, reportPlan, false}, {styled, reportStyled, false}, {trees, reportTree, true}};
    for (const auto &kind : kinds) {
        for (const QString &extract : kind.extracts) {
            double renderMs = -1;
            const QVector<Bench::Click> clicks = clicksOn(extract, &renderMs, kind.settled);
            if (clicks.isEmpty())
                return 1;
            kind.report(extract, clicks, renderMs);
        }
    }
    return 0;
}
