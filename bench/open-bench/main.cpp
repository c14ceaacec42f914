// Drives the main window offscreen: selects, in turn, copies of one extract
// as an XML file and as a ZIP delivery, and times each from the selection to
// the document view's document-complete. Every copy is selected once, so the
// ZIP is unpacked every time. Prints the median of each and their ratio.
//   norvalis-open-bench FOLDER RUNS
// FOLDER holds xml-N.xml and zip-N.zip for N = 0..RUNS (bench/zip-open writes them).
#include "app/APPMain.h"
#include "app/Application.h"
#include "settings/RenderSettingsLoader.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"
#include "core/EventWait.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kTimeoutMs = 120000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from selecting name to the document's completion; negative on a timeout.
double timeSelection(TformMain &window, const QString &name)
{
    ShellListView *list = window.fileList();
    if (!EventWait::until([&] { return !list->isLoading() && list->model()->rowOf(name) >= 0; }, kTimeoutMs))
        return -1;
    bool complete = false;
    const auto connection = QObject::connect(window.documentView(), &WebBrowser::documentComplete, &window,
                                             [&complete] { complete = true; });
    QElapsedTimer timer;
    timer.start();
    list->selectionModel()->select(list->model()->index(list->model()->rowOf(name), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const bool done = EventWait::until([&] { return complete; }, kTimeoutMs);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return done ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: norvalis-open-bench FOLDER RUNS\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int runs = std::max(1, atoi(argv[2]));
    Application::prepare();
    int qtArgc = 1;
    Application app(qtArgc, argv);
    BrowserContext browsers(loadRenderSettings());
    TformMain window(browsers);
    window.show();
    window.fileList()->setAbsolutePath(folder);

    // The first of each warms the engine and the caches; it is not counted.
    std::vector<double> xml;
    std::vector<double> zip;
    for (int run = 0; run <= runs; ++run) {
        const int n = run;
        const double x = timeSelection(window, QStringLiteral("xml-%1.xml").arg(n));
        const double z = timeSelection(window, QStringLiteral("zip-%1.zip").arg(n));
        if (x < 0 || z < 0) {
            std::fprintf(stderr, "norvalis-open-bench: a document did not complete\n");
            return 1;
        }
        if (run > 0) {
            xml.push_back(x);
            zip.push_back(z);
        }
    }
    const double x = median(xml);
    const double z = median(zip);
    std::printf("%-22s %10.1f ms\n%-22s %10.1f ms\n%-22s %10.2f\n", "XML selected", x, "ZIP selected", z, "ZIP/XML",
                z / x);
    std::fflush(stdout);
    window.close();
    // What the window unpacked is gone with the close; the engine's own
    // shutdown is no part of the measure and is not waited for.
    std::_Exit(z / x > 1.2 ? 1 : 0);
}
