/*
 * Prints a page as a PDF whose sheets carry a frame with header, closing and stamp. print() has a
 * script measure the page's blocks, printParts() prints them in groups, and printFrames() prints
 * matching frames as separate HTML pages; PdfSheetJoiner puts both together. Parts come first
 * because the frames need the real number of sheets in each section. Asynchronous calls of the web
 * engine are turned into waits by waitFor(), which share one deadline and can be stopped through
 * m_making. Whatever happens, print() ends by running the finishing script on the page.
 */
#include "ui/browser/FramedPdfPrinter.h"

#include "core/EventWait.h"
#include "engine/render/RenderedPage.h"
#include "ui/browser/PageSchemeHandler.h"
#include "ui/browser/SheetPageScript.h"
#include "ui/print/PdfSheetJoiner.h"
#include "ui/print/PrintPartPlanner.h"
#include "ui/print/SheetFrameBuilder.h"

#include <QJsonArray>
#include <QRectF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <malloc.h>
#include <memory>

namespace {

// Frame sheets printed as one page of HTML.
constexpr int kFrameSheetsPerPrint = 100;
// CSS fixes an inch at 96 pixels, so a millimetre is about 3.78 of them and a height of 297 mm is
// about 1122.5 pixels.
constexpr double kCssPixelsPerMm = 96.0 / 25.4;
// The share of the work, in per cent, that printing the parts takes (the frames take the rest).
constexpr int kPartsShare = 90;

// The values are matched to the fields of Header by position, so the order here must follow its
// declaration. A missing key gives an empty string.
SheetFrameBuilder::Header headerFrom(const QJsonObject &json)
{
    return {json.value(QLatin1String("kind")).toString(), json.value(QLatin1String("kindCaption")).toString(),
            json.value(QLatin1String("request")).toString(), json.value(QLatin1String("numberLabel")).toString(),
            json.value(QLatin1String("number")).toString()};
}

} // namespace

// The measuring script's answer in typed form. from() fills everything but pageHeight, which
// print() sets afterwards and printParts() needs for its part heights.
struct FramedPdfPrinter::Reading
{
    QList<SheetFrameBuilder::Section> sections;
    QList<PrintPartPlanner::Block> blocks;
    SheetFrameBuilder::Header header;
    SheetFrameBuilder::Closing closing;
    QString stamp;
    double pageHeight = 0;

    static Reading from(const QJsonObject &json)
    {
        Reading reading;
        for (const QJsonValue &section : json.value(QLatin1String("sections")).toArray()) {
            const QJsonObject object = section.toObject();
            reading.sections.append({object.value(QLatin1String("number")).toString(), 0,
                                     object.value(QLatin1String("numbersItself")).toBool()});
        }
        for (const QJsonValue &block : json.value(QLatin1String("blocks")).toArray()) {
            // Each block is an array read by position, so the script and this line must agree on
            // the order. A missing or mistyped element becomes 0 or false.
            const QJsonArray fields = block.toArray();
            reading.blocks.append({fields.at(0).toInt(), fields.at(1).toDouble(), fields.at(2).toBool()});
        }
        reading.header = headerFrom(json.value(QLatin1String("header")).toObject());
        const QJsonObject closing = json.value(QLatin1String("closing")).toObject();
        reading.closing = {closing.value(QLatin1String("position")).toString(),
                           closing.value(QLatin1String("initials")).toString()};
        reading.stamp = json.value(QLatin1String("stamp")).toString();
        return reading;
    }
};

FramedPdfPrinter::FramedPdfPrinter(QWebEnginePage *page, PageSchemeHandler *pages) : m_page(page), m_pages(pages) {}

// Three results are told apart: no value when the script's answer is not a string or lists no
// blocks, an empty array when the work failed or was stopped, with the reason in error, and
// otherwise the finished PDF.
std::optional<QByteArray> FramedPdfPrinter::print(const QPageLayout &layout, int timeoutMs, QString *error)
{
    // One deadline for all the steps up to the joined PDF, not a fresh allowance for each wait.
    m_deadline = QDeadlineTimer(timeoutMs);
    m_timeoutMs = timeoutMs;
    // Rendering a large extract leaves much freed memory with the allocator;
    // the engine's processes need it more while they print.
    malloc_trim(0);
    const double pageHeight = layout.paintRect(QPageLayout::Millimeter).height() * kCssPixelsPerMm;
    const double partHeight = pageHeight * kSheetsPerPart;
    bool finished = false;
    const QVariant json = runScript(SheetPageScript::read(partHeight, pageHeight), &finished);
    std::optional<QByteArray> pdf;
    if (!finished) {
        *error = timeoutText();
        // Empty rather than no value, so that the caller sees a failure and not a page without
        // blocks.
        pdf = QByteArray();
    } else if (json.typeId() == QMetaType::QString) {
        Reading reading = Reading::from(QJsonDocument::fromJson(json.toString().toUtf8()).object());
        reading.pageHeight = pageHeight;
        // A page with nothing to print prints as it is.
        if (!reading.blocks.isEmpty())
            pdf = printFramed(reading, layout, error);
    }
    // The first deadline may be used up by now, so the finishing script gets ten seconds of its
    // own. Its outcome does not change the result.
    m_deadline = QDeadlineTimer(10000);
    // The page is given back even when the work was stopped.
    runScript(SheetPageScript::finish(), &finished, false);
    return pdf;
}

QByteArray FramedPdfPrinter::printFramed(const Reading &reading, const QPageLayout &layout, QString *error)
{
    // Whether the frame leaves room for the body is settled before any part is printed, and the
    // parts are then printed with the frame's bodyLayout().
    SheetFrameBuilder frame(layout, reading.header, reading.closing, reading.stamp);
    if (!frame.fits()) {
        *error = QStringLiteral("С такими полями на листе не остаётся места для выписки под рамкой листа "
                                "(номер листа, заголовок, подписи). Уменьшите поля страницы.");
        return {};
    }
    QList<QByteArray> parts;
    QList<int> sectionSheets;
    if (!printParts(reading, frame.bodyLayout(), &parts, &sectionSheets, error))
        return {};
    // Sections that took no sheets are left out; the others get their printed sheet counts. This
    // must come before printFrames(), which asks the frame for its sheets.
    QList<SheetFrameBuilder::Section> printed;
    for (int section = 0; section < reading.sections.size(); ++section) {
        if (sectionSheets[section] > 0) {
            printed.append(reading.sections[section]);
            printed.last().sheets = sectionSheets[section];
        }
    }
    frame.setSections(printed);
    const QList<QByteArray> frames = printFrames(frame, error);
    if (frames.isEmpty())
        return {};
    return PdfSheetJoiner::join(parts, frames, error);
}

// Parts are planned one at a time: the sheets each one took correct the
// estimate of the next one's height, so that parts stay near their size
// where the view's heights are far from the printed ones.
bool FramedPdfPrinter::printParts(const Reading &reading, const QPageLayout &bodyLayout, QList<QByteArray> *parts,
                                  QList<int> *sectionSheets, QString *error)
{
    *sectionSheets = QList<int>(reading.sections.size(), 0);
    // estimated sums the view heights of the blocks printed so far and printedSheets the sheets
    // they took; correction is the ratio between the two, starting at 1.
    double estimated = 0;
    double wholeHeight = 0;
    for (const PrintPartPlanner::Block &block : reading.blocks)
        wholeHeight += block.height;
    double printedSheets = 0;
    double correction = 1;
    for (int first = 0; first < reading.blocks.size();) {
        // The first part is short, so that the preview has pages soon; printing
        // cuts in the same places, so that the preview shows the sheets as they print.
        const double partHeight = reading.pageHeight * (first == 0 ? kSheetsOfFirstPart : kSheetsPerPart);
        // Dividing turns the wanted printed height into view height: with a correction of 2,
        // blocks print twice as tall as measured, so only half the height is asked for.
        const PrintPartPlanner::Part part = PrintPartPlanner::partFrom(reading.blocks, first, partHeight / correction);
        bool finished = false;
        runScript(SheetPageScript::showBlocks(part.firstBlock, part.lastBlock), &finished);
        QString failure;
        const QByteArray pdf = finished ? printPage(m_page, bodyLayout, &failure) : QByteArray();
        // Without a PDF the count is -1, which leads to the same failure as a PDF with no pages.
        // If failure is still empty then, showBlocks did not finish, and the timeout or stop text
        // is used instead.
        const int sheets = pdf.isEmpty() ? -1 : PdfSheetJoiner::pageCount(pdf, &failure);
        if (sheets <= 0) {
            *error = QStringLiteral("Часть %1 документа (раздел %2) не напечатана; документ не напечатан.\n%3")
                         .arg(QString::number(parts->size() + 1), reading.sections.value(part.section).number,
                              failure.isEmpty() ? timeoutText() : failure);
            return false;
        }
        parts->append(pdf);
        // The part is handed over at once, before it is known whether the remaining parts and the
        // frames will succeed.
        if (m_making.partPrinted)
            m_making.partPrinted(pdf);
        (*sectionSheets)[part.section] += sheets;
        estimated += PrintPartPlanner::heightOf(reading.blocks, part);
        printedSheets += sheets;
        // With sheets 1000 pixels high, 10 sheets from an estimate of 5000 give 10 * 1000 / 5000 =
        // 2. The estimate counts as at least one sheet, so that a tiny first part neither divides
        // by zero nor exaggerates the ratio, and the bounds keep one odd measurement from making
        // parts extremely large or small.
        correction = qBound(0.5, printedSheets * reading.pageHeight / qMax(estimated, reading.pageHeight), 16.0);
        tellProgress(int(kPartsShare * estimated / qMax(wholeHeight, 1.0)));
        first = part.lastBlock + 1;
    }
    return true;
}

QList<QByteArray> FramedPdfPrinter::printFrames(const SheetFrameBuilder &frame, QString *error)
{
    QList<QByteArray> frames;
    // Sheets are numbered from 1: for 250 sheets the batches start at 1, 101 and 201.
    for (int first = 1; first <= frame.sheetCount(); first += kFrameSheetsPerPrint) {
        const QByteArray pdf = printHtml(frame.html(first, kFrameSheetsPerPrint).toUtf8(), frame.frameLayout(), error);
        if (pdf.isEmpty()) {
            *error = QStringLiteral("Рамка листов %1 и дальше не напечатана; документ не напечатан.\n%2")
                         .arg(QString::number(first), *error);
            return {};
        }
        frames.append(pdf);
        // The last batch can overshoot, hence the cap: for 250 sheets, 90 + 10 * 301 / 251 gives
        // 101 in whole numbers. The earlier batches give 94 and 98.
        tellProgress(
            qMin(100, kPartsShare + (100 - kPartsShare) * (first + kFrameSheetsPerPrint) / (frame.sheetCount() + 1)));
    }
    return frames;
}

// Loads the HTML through the page scheme into a temporary page. That page must use the same
// profile as m_page, where the scheme's handler is installed. An empty result means failure, with
// the reason in error.
QByteArray FramedPdfPrinter::printHtml(const QByteArray &html, const QPageLayout &layout, QString *error)
{
    RenderedPage rendered;
    rendered.kind = RenderedPage::Kind::Transformed;
    rendered.html = html;
    const QUrl url = m_pages->publish(rendered, QString());
    QWebEnginePage page(m_page->profile());
    // -1 while loading, then 0 for failure or 1 for success, so that a failed load ends the wait
    // too.
    auto loaded = std::make_shared<int>(-1);
    QObject::connect(&page, &QWebEnginePage::loadFinished, &page, [loaded](bool ok) { *loaded = ok ? 1 : 0; });
    page.load(url);
    QByteArray pdf;
    if (!waitFor([loaded] { return *loaded >= 0; }))
        *error = timeoutText();
    else if (*loaded == 0)
        *error = QStringLiteral("Страница рамки листов не загрузилась.");
    else
        pdf = printPage(&page, layout, error);
    // Reached on failure as well; an early return above would leave the published page behind.
    m_pages->release(url);
    return pdf;
}

QByteArray FramedPdfPrinter::printPage(QWebEnginePage *page, const QPageLayout &layout, QString *error)
{
    struct Result
    {
        bool finished = false;
        QByteArray pdf;
    };
    // Shared with the callback, which may still run after a timeout or stop has made this method
    // return.
    auto result = std::make_shared<Result>();
    page->printToPdf(
        [result](const QByteArray &pdf) {
            result->finished = true;
            result->pdf = pdf;
        },
        layout);
    if (!waitFor([result] { return result->finished; })) {
        *error = timeoutText();
        return {};
    }
    if (result->pdf.isEmpty())
        *error = QStringLiteral("Движок страниц не выдал PDF.");
    return result->pdf;
}

// finished tells whether the script answered in time; the value alone cannot, since a script that
// returns nothing also gives an invalid QVariant. With stoppable false a stop request is ignored
// and only the deadline ends the wait.
QVariant FramedPdfPrinter::runScript(const QString &script, bool *finished, bool stoppable)
{
    struct Result
    {
        bool finished = false;
        QVariant value;
    };
    auto result = std::make_shared<Result>();
    // The application's own world: the page's scripts stay off.
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [result](const QVariant &value) {
        result->finished = true;
        result->value = value;
    });
    *finished = waitFor([result] { return result->finished; }, stoppable);
    return result->value;
}

// False when the time ran out or the work was stopped first.
bool FramedPdfPrinter::waitFor(const std::function<bool()> &done, bool stoppable) const
{
    // A stop ends the wait early and also overrides success: if done() holds but a stop was
    // requested, the answer is still false.
    const auto stopped = [this, stoppable] { return stoppable && m_making.isStopped(); };
    return EventWait::until([&] { return done() || stopped(); }, int(m_deadline.remainingTime())) && !stopped();
}

void FramedPdfPrinter::tellProgress(int percent) const
{
    if (m_making.progress)
        m_making.progress(percent);
}

QString FramedPdfPrinter::stoppedText()
{
    return QStringLiteral("Подготовка страниц остановлена.");
}

QString FramedPdfPrinter::timeoutText(int timeoutMs)
{
    // Rounded up to whole minutes: 90000 ms is told as 2, and anything from 1 to 60000 ms as 1.
    return QStringLiteral("Страницы документа не были подготовлены к печати за %1 мин. "
                          "Документ слишком велик или программа занята; повторите позже.")
        .arg((timeoutMs + 59999) / 60000);
}

QString FramedPdfPrinter::timeoutText() const
{
    // A failed wait does not say why it ended, so the stop flag is asked again to choose the text.
    return m_making.isStopped() ? stoppedText() : timeoutText(m_timeoutMs);
}
