// Drives the real main window offscreen and times what a user waits for.
//
// Everyday extracts: the time from a mouse click on an extract in the list to
// the print commands being enabled, median over repeated clicks, for an old
// extract with a local stylesheet and for a new-format land extract; against
// the floor: the same web view loading the page already rendered, from a file.
// The large cadastral plan: from the click to its first screen drawn, and to
// the commands enabled.
//
// Usage: norvalis-window-bench --old FILE --land FILE --plan FILE --stylesheets DIR [--rounds N]
// (bench/window prepares the files and runs it).

#include "app/APPMain.h"
#include "app/Application.h"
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
#include <QImage>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kTimeoutMs = 120000;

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
    double clickToCommands(const QString &fileName, double *firstScreen = nullptr)
    {
        QAbstractItemView *view = m_window.fileList()->currentView();
        const QModelIndex index = rowOf(view, fileName);
        if (!index.isValid()) {
            std::fprintf(stderr, "window-bench: %s is not in the list\n", qPrintable(fileName));
            return -1;
        }
        view->scrollTo(index);
        // A click on the row already selected would open nothing.
        if (view->selectionModel()->isSelected(index))
            view->clearSelection();
        const QImage before = firstScreen ? grabView() : QImage();
        double enabledAt = -1;
        double screenAt = -1;
        QElapsedTimer clock;
        const QMetaObject::Connection watch =
            QObject::connect(m_print, &QAction::enabledChanged, m_print, [&](bool enabled) {
                if (enabled && enabledAt < 0)
                    enabledAt = ms(clock);
            });
        QTimer painter;
        if (firstScreen) {
            // The view's picture, looked at every 100 ms (a grab costs the engine time): the first
            // one that differs from the page before and shows text.
            painter.setInterval(100);
            QObject::connect(&painter, &QTimer::timeout, &painter, [&] {
                if (screenAt >= 0 || m_window.documentView()->ReadyState() < WebBrowser::Interactive)
                    return;
                const QImage now = grabView();
                if (now != before && hasText(now))
                    screenAt = ms(clock);
            });
        }
        clock.start();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        if (firstScreen)
            painter.start();
        double renderedAt = -1;
        const bool done = waitUntil(
            [&] {
                if (renderedAt < 0 && m_window.documentView()->ReadyState() >= WebBrowser::Loaded)
                    renderedAt = ms(clock);
                return enabledAt >= 0 && (!firstScreen || screenAt >= 0);
            },
            kTimeoutMs, "the commands after a click");
        lastRendered = renderedAt;
        QObject::disconnect(watch);
        if (firstScreen)
            *firstScreen = screenAt;
        return done ? enabledAt : -1;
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

    // Of the last click: when the page was rendered and handed to the view, in ms.
    double lastRendered = -1;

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

    QImage grabView() const { return m_window.documentView()->view()->grab().toImage(); }

    static bool hasText(const QImage &image)
    {
        int dark = 0;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                dark += qGray(image.pixel(x, y)) < 96;
        }
        return dark > 50;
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
    parser.addOption({QStringLiteral("plan"), QStringLiteral("Large cadastral plan."), QStringLiteral("file")});
    parser.addOption(
        {QStringLiteral("stylesheets"), QStringLiteral("Local stylesheet folder."), QStringLiteral("dir")});
    parser.addOption(
        {QStringLiteral("rounds"), QStringLiteral("Clicks per extract."), QStringLiteral("n"), QStringLiteral("15")});
    parser.process(app);
    const QString old = parser.value(QStringLiteral("old"));
    const QString land = parser.value(QStringLiteral("land"));
    const QString plan = parser.value(QStringLiteral("plan"));
    const int rounds = qMax(3, parser.value(QStringLiteral("rounds")).toInt());
    if (old.isEmpty() || land.isEmpty() || QFileInfo(old).absolutePath() != QFileInfo(land).absolutePath()) {
        std::fprintf(stderr, "window-bench: --old and --land must name files of one folder\n");
        return 2;
    }

    RenderSettings settings = RenderSettings::fromEnvironment();
    settings.stylesheetDir = parser.value(QStringLiteral("stylesheets"));
    settings.cacheDir = home.filePath(QStringLiteral("cache"));
    settings.templateDir.clear();

    // The floor pages: what the view shows for each extract, written to files.
    QStringList floorPages;
    {
        ExtractRenderer renderer(settings);
        for (const QString &extract : {old, land, plan}) {
            if (extract.isEmpty())
                continue;
            const QString path = home.filePath(QFileInfo(extract).completeBaseName() + QStringLiteral(".html"));
            QFile page(path);
            if (!page.open(QIODevice::WriteOnly) || page.write(renderer.render(extract).html) < 0)
                return 2;
            floorPages.append(path);
        }
    }

    {
        ExtractRenderer renderer(settings);
        for (const QString &extract : {old, land, plan}) {
            if (extract.isEmpty())
                continue;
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
    QVector<double> oldClicks, landClicks, oldFloors, landFloors, oldRendered, landRendered;
    for (int round = 0; round < rounds; ++round) {
        oldClicks.append(bench.clickToCommands(QFileInfo(old).fileName()));
        oldRendered.append(bench.lastRendered);
        landClicks.append(bench.clickToCommands(QFileInfo(land).fileName()));
        landRendered.append(bench.lastRendered);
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
    std::printf("  %-28s of which click to page rendered: median %.0f ms\n", "", median(oldRendered));
    report(qPrintable(QStringLiteral("new-format land, %1 KB").arg(QFileInfo(land).size() / 1024)), landClicks,
           landFloors);
    std::printf("  %-28s of which click to page rendered: median %.0f ms\n", "", median(landRendered));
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

    if (!plan.isEmpty() && QFileInfo(plan).absolutePath() == QFileInfo(old).absolutePath()) {
        QVector<double> screens, commands, floors, rendered;
        for (int round = 0; round < 3; ++round) {
            // Looking at the screen slows the engine: the commands are timed on clicks of their own.
            bench.clickToCommands(QFileInfo(land).fileName());
            const double enabled = bench.clickToCommands(QFileInfo(plan).fileName());
            rendered.append(bench.lastRendered);
            bench.clickToCommands(QFileInfo(land).fileName());
            double screen = -1;
            bench.clickToCommands(QFileInfo(plan).fileName(), &screen);
            if (enabled < 0 || screen < 0)
                return 1;
            screens.append(screen);
            commands.append(enabled);
            floors.append(bench.floorLoad(floorPages.value(2)));
        }
        std::printf("  %-28s first screen: median %5.0f ms (goal <= 1500); commands enabled: median %5.0f ms "
                    "(goal <= 4000); floor (rendered page from a file): median %5.0f ms; 3 clicks\n",
                    qPrintable(QStringLiteral("cadastral plan, %1 MB").arg(QFileInfo(plan).size() / 1e6, 0, 'f', 1)),
                    median(screens), median(commands), median(floors));
        std::printf("  %-28s the plan page through the program's scheme instead of a file: median %.0f ms\n", "",
                    throughScheme(floorPages[2], plan, 3));
        std::printf("  %-28s of which click to page rendered: median %.0f ms\n", "", median(rendered));
    }
    return 0;
}
