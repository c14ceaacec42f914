// Drives the print preview offscreen with a real document's PDF, as the
// browser hands it over: the PDF given as many times over as parts, one after
// the other, then the whole document (the parts joined, under blank frames).
// Prints the time from the first part to its first page drawn, the longest
// stall of the user interface's thread (a 10 ms timer that should never wait
// much longer) while the parts come in and while the view scrolls to the end,
// and the process's peak resident memory.
//
// Usage: norvalis-preview-bench --pdf FILE [--parts N] [--part-ms MS] [--stay MS]
// --stay: then shows the first page for MS ms, to look at.

#include "ui/print/PdfSheetJoiner.h"
#include "ui/print/PrintPreviewDialog.h"

// The view of today's dialog, or of the one before it, to compare them.
#if __has_include("ui/print/PreviewPageView.h")
#include "ui/print/PreviewPageView.h"
#else
#include <QPrintPreviewWidget>
#endif

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

#include <malloc.h>

namespace {

constexpr int kTimeoutMs = 120000;

// The longest wait between the beats of a 10 ms timer, since the last reset.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_since.restart()); });
        m_since.start();
        m_timer.start();
    }
    qint64 takeLongest()
    {
        const qint64 longest = m_longest;
        m_longest = 0;
        return longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

PrintPreviewDialog *visiblePreview()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<PrintPreviewDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QAbstractScrollArea *scrollArea(QWidget *view)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(view))
        return area;
    return view->findChild<QAbstractScrollArea *>();
}

// Runs the event loop until the view has drawn the pages in sight: a view that
// says so by a signal is waited for; one that draws its pages as they come has
// done so at its next paint.
bool waitForPagesDrawn(QWidget *view)
{
    QEventLoop loop;
    QTimer::singleShot(kTimeoutMs, &loop, [&loop] { loop.exit(1); });
    if (view->metaObject()->indexOfSignal("pagesInViewDrawn()") >= 0) {
        bool drawn = false;
        QMetaObject::invokeMethod(view, "arePagesInViewDrawn", Q_RETURN_ARG(bool, drawn));
        if (drawn)
            return true;
        QObject::connect(view, SIGNAL(pagesInViewDrawn()), &loop, SLOT(quit()));
    } else {
        struct PaintWatch : QObject
        {
            QEventLoop *loop;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    QTimer::singleShot(0, loop, &QEventLoop::quit);
                return false;
            }
        } watch;
        watch.loop = &loop;
        QWidget *viewport = scrollArea(view)->viewport();
        viewport->installEventFilter(&watch);
        viewport->update();
        return loop.exec() == 0;
    }
    return loop.exec() == 0;
}

// As many blank pages as the parts have, for the frames under them.
QByteArray blankPages(int pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 1; page < pages; ++page)
        writer.newPage();
    painter.end();
    return buffer.data();
}

qint64 residentKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("The document's PDF."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("parts"), QStringLiteral("How many times it comes."), QStringLiteral("N"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("part-ms"), QStringLiteral("The time the browser takes per part."),
                      QStringLiteral("MS"), QStringLiteral("300")});
    parser.addOption({QStringLiteral("stay"), QStringLiteral("Shows the first page for so long at the end."),
                      QStringLiteral("MS"), QStringLiteral("0")});
    parser.process(app);
    QFile file(parser.value(QStringLiteral("pdf")));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "norvalis-preview-bench: cannot read %s\n", qPrintable(file.fileName()));
        return 2;
    }
    const QByteArray part = file.readAll();
    const int parts = qMax(1, parser.value(QStringLiteral("parts")).toInt());
    const int partMs = parser.value(QStringLiteral("part-ms")).toInt();
    QString error;
    const int partPages = PdfSheetJoiner::pageCount(part, &error);
    const QList<QByteArray> all(parts, part);
    const QByteArray whole = PdfSheetJoiner::join(all, QList<QByteArray>(parts, blankPages(partPages)), &error);
    if (whole.isEmpty()) {
        std::fprintf(stderr, "norvalis-preview-bench: %s\n", qPrintable(error));
        return 2;
    }
    // What the joining took goes back and its peak is forgotten, not to count as the preview's.
    ::malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
    clearRefs.close();

    Heartbeat heartbeat;
    qint64 firstPageMs = -1;
    QElapsedTimer clock;
    QPrinter printer;
    PrintPreviewDialog preview(
        &printer,
        [&](const PdfMaking &making) {
            for (int done = 0; done < parts && !making.isStopped(); ++done) {
                making.progress(100 * done / parts);
                if (done == 0) {
                    clock.start();
                    making.partPrinted(part);
                    if (waitForPagesDrawn(visiblePreview()->previewWidget()))
                        firstPageMs = clock.elapsed();
                } else {
                    making.partPrinted(part);
                }
                spin(partMs);
            }
            return whole;
        },
        [] {});
    preview.show();
    waitForPagesDrawn(preview.previewWidget());
    spin(100);
    const qint64 partsStall = heartbeat.takeLongest();
    const qint64 partsKb = residentKb("VmRSS:");

    // Down to the end in 200 moves, one every 30 ms, as a user drags the bar.
    QScrollBar *bar = scrollArea(preview.previewWidget())->verticalScrollBar();
    clock.restart();
    constexpr int kMoves = 200;
    for (int move = 1; move <= kMoves; ++move) {
        bar->setValue(int(qint64(bar->maximum()) * move / kMoves));
        spin(30);
    }
    waitForPagesDrawn(preview.previewWidget());
    const qint64 scrollMs = clock.elapsed();
    const qint64 scrollStall = heartbeat.takeLongest();
    const qint64 scrolledKb = residentKb("VmRSS:");
    std::printf("pages %d  first page drawn %lld ms  longest stall: parts %lld ms, scrolling %lld ms (%lld ms in all)  "
                "RSS after the parts %lld MB, at the end %lld MB, peak %lld MB  status \"%s\"\n",
                preview.pageCount(), firstPageMs, partsStall, scrollStall, scrollMs, partsKb / 1024, scrolledKb / 1024,
                residentKb("VmHWM:") / 1024, qPrintable(preview.statusText()));
    if (const int stay = parser.value(QStringLiteral("stay")).toInt(); stay > 0) {
        bar->setValue(0);
        spin(stay);
    }
    return 0;
}
