#include "ui/print/PrintPreviewDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Pages are drawn as pictures at this resolution: sharp on screen, light on memory.
constexpr int kPreviewDpi = 150;

} // namespace

PrintPreviewDialog::PrintPreviewDialog(QPrinter *printer, PdfMaker makePdf, std::function<void()> runPageSetup,
                                       QWidget *parent)
    : QDialog(parent), m_printer(printer), m_makePdf(std::move(makePdf)), m_runPageSetup(std::move(runPageSetup)),
      m_pdfBuffer(new QBuffer(this))
{
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    m_preview = new QPrintPreviewWidget(printer, this);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PrintPreviewDialog::paintPages);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewDialog::updateStatus);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("previewStatus"));
    fitIntoScreen();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    createToolBar();
    layout->addWidget(m_preview, 1);
    // Shown while the first pages are prepared, which may take minutes for a
    // large extract; hidden again so that exec() shows it modal.
    show();
    reload();
    hide();
}

void PrintPreviewDialog::fitIntoScreen()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    QSize size(800, 900);
    if (screen) {
        const QRect available = screen->availableGeometry();
        size = size.boundedTo(available.size() * 0.9);
        setGeometry(QRect(QPoint(), size).translated(available.center() - QRect(QPoint(), size).center()));
    } else {
        resize(size);
    }
}

QString PrintPreviewDialog::statusText() const
{
    return m_status->text();
}

void PrintPreviewDialog::updateStatus()
{
    // With no document the preview still shows one blank sheet.
    const int count = m_document.pageCount() > 0 ? m_preview->pageCount() : 0;
    m_status->setText(count > 0 ? QStringLiteral("Страница %1 из %2").arg(m_preview->currentPage()).arg(count)
                                : QStringLiteral("Нет страниц"));
}

void PrintPreviewDialog::addNavigation(QToolBar *bar)
{
    const struct
    {
        const char *name;
        const char *text;
        std::function<int()> page;
    } moves[] = {
        {"previewFirst", "Первая", [] { return 1; }},
        {"previewPrevious", "Предыдущая", [this] { return m_preview->currentPage() - 1; }},
        {"previewNext", "Следующая", [this] { return m_preview->currentPage() + 1; }},
        {"previewLast", "Последняя", [this] { return m_preview->pageCount(); }},
    };
    for (const auto &move : moves) {
        QAction *action = bar->addAction(QString::fromUtf8(move.text));
        action->setObjectName(QLatin1String(move.name));
        connect(action, &QAction::triggered, this, [this, page = move.page] {
            m_preview->setCurrentPage(qBound(1, page(), qMax(1, m_preview->pageCount())));
            updateStatus();
        });
    }
    bar->addWidget(m_status);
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
        m_runPageSetup();
        reload();
    });
    bar->addSeparator();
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
    addNavigation(bar);
    bar->addSeparator();
    QAction *close = bar->addAction(QStringLiteral("Закрыть"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

void PrintPreviewDialog::reload()
{
    m_status->setText(QStringLiteral("Подготовка страниц к просмотру…"));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QCoreApplication::processEvents(); // the word shows before the work starts
    m_document.close();
    m_pdfBuffer->close();
    m_pdfBuffer->setData(m_makePdf([this](int percent) {
        m_status->setText(QStringLiteral("Подготовка страниц к просмотру… %1 %").arg(percent));
    }));
    m_pdfBuffer->open(QIODevice::ReadOnly);
    m_document.load(m_pdfBuffer);
    m_preview->updatePreview();
    QApplication::restoreOverrideCursor();
    updateStatus();
}

void PrintPreviewDialog::paintPages(QPrinter *printer)
{
    QPainter painter(printer);
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QPointF origin = -printer->pageRect(QPrinter::DevicePixel).topLeft();
    for (int page = 0; page < m_document.pageCount(); ++page) {
        if (page > 0)
            printer->newPage();
        const QSizeF points = m_document.pagePointSize(page);
        const QSize pixels = (points * kPreviewDpi / 72.0).toSize();
        const QImage image = m_document.render(page, pixels);
        // The PDF page already holds the margins: it covers the whole paper.
        painter.drawImage(QRectF(origin, paper.size()), image);
    }
}
