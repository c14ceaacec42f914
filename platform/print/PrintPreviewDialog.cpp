/*
 * Previews a document by turning the pages of a PDF into pictures and painting them into Qt's
 * preview widget. reload gets the PDF from the makePdf callback, loads it and refreshes the
 * widget, which in turn asks paintPages to draw. The dialog does not print: it closes with
 * PrintRequested and leaves that to its caller.
 */
#include "platform/print/PrintPreviewDialog.h"

#include <QBuffer>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Pages are drawn as pictures at this resolution: sharp on screen, light on memory.
constexpr int kPreviewDpi = 150;

} // namespace

PrintPreviewDialog::PrintPreviewDialog(QPrinter *printer, std::function<QByteArray()> makePdf,
                                       std::function<void()> runPageSetup, QWidget *parent)
    : QDialog(parent), m_printer(printer), m_makePdf(std::move(makePdf)),
      m_runPageSetup(std::move(runPageSetup)), m_pdfBuffer(new QBuffer(this))
{
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    resize(800, 900);
    m_preview = new QPrintPreviewWidget(printer, this);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PrintPreviewDialog::paintPages);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs the layout and m_preview, both created above. The bar comes out on top because it is
    // added before the preview.
    createToolBar();
    layout->addWidget(m_preview, 1);
    reload();
}

PrintPreviewDialog::~PrintPreviewDialog()
{
    m_document.close();
}

void PrintPreviewDialog::createToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    QAction *print = bar->addAction(QStringLiteral("Печать…"));
    print->setObjectName(QStringLiteral("previewPrint"));
    connect(print, &QAction::triggered, this, [this] { done(PrintRequested); });
    QAction *setup = bar->addAction(QStringLiteral("Параметры страницы…"));
    setup->setObjectName(QStringLiteral("previewPageSetup"));
    connect(setup, &QAction::triggered, this, [this] {
        // The callback does not tell whether anything was changed, so the PDF is made again even
        // after a cancelled setup.
        m_runPageSetup();
        reload();
    });
    bar->addSeparator();
    // zoomOut and zoomIn take a factor with a default value. Connected directly, they would get
    // the action's bool as that factor, so a lambda calls them without arguments.
    connect(bar->addAction(QStringLiteral("Уменьшить")), &QAction::triggered, m_preview,
            [this] { m_preview->zoomOut(); });
    connect(bar->addAction(QStringLiteral("Увеличить")), &QAction::triggered, m_preview,
            [this] { m_preview->zoomIn(); });
    connect(bar->addAction(QStringLiteral("По ширине")), &QAction::triggered, m_preview,
            &QPrintPreviewWidget::fitToWidth);
    connect(bar->addAction(QStringLiteral("Страница целиком")), &QAction::triggered, m_preview,
            &QPrintPreviewWidget::fitInView);
    bar->addSeparator();
    connect(bar->addAction(QStringLiteral("Одна страница")), &QAction::triggered, m_preview,
            &QPrintPreviewWidget::setSinglePageViewMode);
    connect(bar->addAction(QStringLiteral("Все страницы")), &QAction::triggered, m_preview,
            &QPrintPreviewWidget::setAllPagesViewMode);
    bar->addSeparator();
    QAction *close = bar->addAction(QStringLiteral("Закрыть"));
    // reject ends the dialog with 0, which is also the value of Closed.
    connect(close, &QAction::triggered, this, &QDialog::reject);
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

void PrintPreviewDialog::reload()
{
    // The order matters: the document reads from the buffer, so it lets go first, and QBuffer
    // ignores setData while it is open.
    m_document.close();
    m_pdfBuffer->close();
    m_pdfBuffer->setData(m_makePdf());
    m_pdfBuffer->open(QIODevice::ReadOnly);
    m_document.load(m_pdfBuffer);
    m_preview->updatePreview();
}

void PrintPreviewDialog::paintPages(QPrinter *printer)
{
    QPainter painter(printer);
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    // The painter's origin is the corner inside the margins. With margins of 100 pixels left and
    // 50 on top, the picture starts at (-100, -50), the corner of the paper.
    const QPointF origin = -printer->pageRect(QPrinter::DevicePixel).topLeft();
    for (int page = 0; page < m_document.pageCount(); ++page) {
        // The printer already starts on a first page, so a new one is begun only between pages;
        // otherwise the preview would gain a blank sheet.
        if (page > 0)
            printer->newPage();
        const QSizeF points = m_document.pagePointSize(page);
        // A point is 1/72 inch: an A4 page of 595 by 842 points becomes 1240 by 1754 pixels at 150
        // dpi.
        const QSize pixels = (points * kPreviewDpi / 72.0).toSize();
        const QImage image = m_document.render(page, pixels);
        // The PDF page already holds the margins: it covers the whole paper.
        painter.drawImage(QRectF(origin, paper.size()), image);
    }
}
