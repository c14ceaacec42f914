/*
 * Loads an extract into a browser object, waits for the page to complete, takes its PDF as bytes
 * and saves them. The layout is set once, in the constructor, and holds for each export that
 * follows. A failure at one step comes back as a text and skips the later steps, which leaves the
 * object usable for the next extract.
 */
#include "PdfExport.h"

#include "core/ExtractFile.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"
#include "core/EventWait.h"

#include <QPageSize>
#include <QSaveFile>

namespace {

constexpr int kLoadTimeoutMs = 5 * 60 * 1000;

// Compares the name with each standard size's key and display name, ignoring case, so "a4" finds
// A4. No match gives an invalid size, which layoutFrom() turns into an error.
QPageSize pageSizeNamed(const QString &name)
{
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const QPageSize size{QPageSize::PageSizeId(id)};
        if (QPageSize::key(size.id()).compare(name, Qt::CaseInsensitive) == 0
            || size.name().compare(name, Qt::CaseInsensitive) == 0)
            return size;
    }
    return QPageSize();
}

} // namespace

PdfExport::PdfExport(BrowserContext &browsers, const QPageLayout &layout)
    : m_browser(std::make_unique<WebBrowser>(browsers))
{
    m_browser->setPageLayout(layout);
}

// Defined here because the unique_ptr needs the complete WebBrowser type to delete it; the header
// only declares the class.
PdfExport::~PdfExport() = default;

QString PdfExport::exportExtract(const QString &extract, const QString &pdfPath)
{
    if (!ExtractFile::exists(extract))
        return QStringLiteral("файл не найден");
    m_browser->Navigate(extract);
    if (!EventWait::until([this] { return m_browser->ReadyState() == WebBrowser::Complete; }, kLoadTimeoutMs))
        return QStringLiteral("страница не загрузилась");
    // An extract with a render error gets no PDF, whereas the HTML commands still write its error
    // page.
    if (!m_browser->renderError().isEmpty())
        return m_browser->renderError();

    const QByteArray pdf = m_browser->renderPdf();
    if (pdf.isEmpty())
        return m_browser->pdfError().isEmpty() ? QStringLiteral("не удалось получить PDF") : m_browser->pdfError();
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an earlier PDF as it was.
    QSaveFile out(pdfPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit())
        return QStringLiteral("не удалось записать %1: %2").arg(pdfPath, out.errorString());
    return QString();
}

QPageLayout PdfExport::layoutFrom(const QString &paper, const QString &orientation, const QString &margins,
                                  QString *error)
{
    const QPageSize size = pageSizeNamed(paper);
    if (!size.isValid()) {
        *error = QStringLiteral("неизвестный размер бумаги: %1").arg(paper);
        return {};
    }
    QPageLayout::Orientation turn = QPageLayout::Portrait;
    if (orientation.compare(QStringLiteral("landscape"), Qt::CaseInsensitive) == 0)
        turn = QPageLayout::Landscape;
    else if (orientation.compare(QStringLiteral("portrait"), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("ориентация должна быть portrait или landscape: %1").arg(orientation);
        return {};
    }
    QList<qreal> values;
    // Spaces around a number are dropped. An empty part, as in "10,,10,10", is no number and is
    // refused, and so is an empty text.
    for (const QString &part : margins.split(QLatin1Char(','))) {
        bool ok = false;
        const qreal value = part.trimmed().toDouble(&ok);
        if (!ok || value < 0) {
            *error = QStringLiteral("поля задаются числами в миллиметрах: %1").arg(margins);
            return {};
        }
        values << value;
    }
    // "10" becomes 10, 10, 10, 10; a pair such as "10,20" stays at two values and is refused
    // below.
    if (values.size() == 1)
        values = {values[0], values[0], values[0], values[0]};
    if (values.size() != 4) {
        *error = QStringLiteral("поля: одно число или четыре через запятую: %1").arg(margins);
        return {};
    }
    // The caller tells success by this text, not by the layout returned, so an old message must
    // not remain.
    error->clear();
    return QPageLayout(size, turn, QMarginsF(values[0], values[1], values[2], values[3]), QPageLayout::Millimeter);
}
