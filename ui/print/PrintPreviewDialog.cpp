/*
 * Shows a document as pages while it is still being made, then replaces them with the finished
 * one. reload() drives this: it calls the PDF maker with callbacks that add the pages made so far,
 * show the progress and ask whether to stop. The constructor runs it once, and the page setup
 * command runs it again. Closing goes through done(), which during the making just leaves a flag
 * that the maker can ask for and reload() checks afterwards. The status line and the draft notice
 * are derived from the view's page count, m_preparing and m_percent.
 */
#include "ui/print/PrintPreviewDialog.h"

#include "ui/print/PreviewPageView.h"
#include "ui/print/PreviewPages.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Without a percentage the text ends in "…", which showProgress() looks for when it joins the next
// sentence.
QString preparingText(int percent)
{
    return percent > 0 ? QStringLiteral("Подготовка страниц к просмотру… %1 %").arg(percent)
                       : QStringLiteral("Подготовка страниц к просмотру…");
}

} // namespace

PrintPreviewDialog::PrintPreviewDialog(PdfMaker makePdf, std::function<void()> runPageSetup, QWidget *parent)
    : QDialog(parent), m_makePdf(std::move(makePdf)), m_runPageSetup(std::move(runPageSetup))
{
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    m_preview = new PreviewPageView(this);
    connect(m_preview, &PreviewPageView::currentPageChanged, this, &PrintPreviewDialog::updateStatus);
    // Made before the tool bars, as the navigation bar takes this label in; the view also has to
    // exist by then, because the commands connect to it.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("previewStatus"));
    m_draft = new QLabel(this);
    m_draft->setObjectName(QStringLiteral("previewDraft"));
    m_draft->setWordWrap(true);
    m_draft->setContentsMargins(6, 2, 6, 2);
    m_draft->hide();
    fitIntoScreen();

    // Becomes the dialog's layout, which createToolBars() fetches back and casts, so it has to
    // come before that call and stay a QVBoxLayout.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolBars();
    layout->addWidget(m_draft);
    layout->addWidget(m_preview, 1);
    // Shown while the pages are prepared, which may take minutes for a large
    // extract, with the pages printed so far; hidden again so that exec()
    // shows it modal.
    show();
    reload();
    hide();
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

void PrintPreviewDialog::fitIntoScreen()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    QSize size(800, 900);
    if (screen) {
        const QRect available = screen->availableGeometry();
        // At most nine tenths of the free area each way: on 1366 by 728 the window is 800 by 655.
        // It is then centred in that area, which need not begin at 0, 0 on a second screen.
        size = size.boundedTo(available.size() * 0.9);
        setGeometry(QRect(QPoint(), size).translated(available.center() - QRect(QPoint(), size).center()));
    } else {
        resize(size);
    }
}

int PrintPreviewDialog::pageCount() const
{
    return m_preview->pageCount();
}

QString PrintPreviewDialog::statusText() const
{
    return m_status->text();
}

QString PrintPreviewDialog::draftText() const
{
    // isHidden() tells whether the notice itself was hidden, so the text is still given when the
    // dialog as a whole is not on screen.
    return m_draft->isHidden() ? QString() : m_draft->text();
}

// The close command and the Escape key come here too, since QDialog::reject() calls done().
void PrintPreviewDialog::done(int result)
{
    // The work under way hears it at its next wait and stops.
    if (m_preparing)
        m_closedWhilePreparing = true;
    QDialog::done(result);
}

void PrintPreviewDialog::updateStatus()
{
    // Pages win over the progress: as soon as the first part is in, the status gives the page
    // number, and the percentage is left to the draft notice.
    const int count = m_preview->pageCount();
    if (count > 0)
        m_status->setText(QStringLiteral("Страница %1 из %2").arg(m_preview->currentPage()).arg(count));
    else
        m_status->setText(m_preparing ? preparingText(m_percent) : QStringLiteral("Нет страниц"));
}

void PrintPreviewDialog::createToolBars()
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(createCommandBar());
    // A row of its own, so that a narrow window never hides it behind "»".
    layout->addWidget(createNavigationBar());
}

QToolBar *PrintPreviewDialog::createCommandBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    m_print = bar->addAction(QStringLiteral("Печать…"));
    m_print->setObjectName(QStringLiteral("previewPrint"));
    // Nothing is printed here: the dialog closes with a result of its own, by which the caller can
    // tell this from a plain close.
    connect(m_print, &QAction::triggered, this, [this] { done(PrintRequested); });
    m_pageSetup = bar->addAction(QStringLiteral("Параметры страницы…"));
    m_pageSetup->setObjectName(QStringLiteral("previewPageSetup"));
    // The setup function returns nothing, so the document is made again whether or not a setting
    // was changed.
    connect(m_pageSetup, &QAction::triggered, this, [this] {
        m_runPageSetup();
        reload();
    });
    bar->addSeparator();
    // One row for each button, in the order shown; a row with a null name stands for a separator
    // and has to be caught before its other fields are used.
    const struct
    {
        const char *name;
        const char *text;
        void (PreviewPageView::*command)();
    } views[] = {
        {"previewZoomOut", "Уменьшить", &PreviewPageView::zoomOut},
        {"previewZoomIn", "Увеличить", &PreviewPageView::zoomIn},
        {"previewFitWidth", "По ширине", &PreviewPageView::fitToWidth},
        {"previewFitPage", "Страница целиком", &PreviewPageView::fitInView},
        {nullptr, nullptr, nullptr},
        {"previewOnePage", "Одна страница", &PreviewPageView::showOnePage},
        {"previewAllPages", "Все страницы", &PreviewPageView::showAllPages},
    };
    for (const auto &view : views) {
        if (!view.name) {
            bar->addSeparator();
            continue;
        }
        QAction *action = bar->addAction(QString::fromUtf8(view.text));
        action->setObjectName(QLatin1String(view.name));
        connect(action, &QAction::triggered, m_preview, view.command);
    }
    bar->addSeparator();
    QAction *close = bar->addAction(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("previewClose"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    return bar;
}

QToolBar *PrintPreviewDialog::createNavigationBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewNavigation"));
    const struct
    {
        const char *name;
        const char *text;
        // A function, not a number, because the target depends on the current page and the page
        // count at the time of the click.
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
        // Copies the function, since the table is gone once this method returns.
        connect(action, &QAction::triggered, this, [this, page = move.page] {
            // On page 7 of 7 "next" asks for 8 and gets 7; on page 1 "previous" asks for 0 and
            // gets 1. With no pages the upper bound is still 1, which keeps the range valid, and
            // the view ignores the call.
            m_preview->setCurrentPage(qBound(1, page(), qMax(1, m_preview->pageCount())));
            updateStatus();
        });
    }
    bar->addSeparator();
    bar->addWidget(m_status);
    return bar;
}

// Calls have to come in pairs, true then false: the override cursors are a stack, and one left on
// it would keep the busy cursor for the whole application. With page setup disabled, events
// handled during the making cannot start a second reload() from that button.
void PrintPreviewDialog::setPreparing(bool preparing)
{
    m_preparing = preparing;
    // Printing and new page settings wait for the whole document.
    m_print->setEnabled(!preparing);
    m_pageSetup->setEnabled(!preparing);
    if (preparing)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void PrintPreviewDialog::reload()
{
    // Reset first, or a close during an earlier run would stop this one at once.
    m_closedWhilePreparing = false;
    m_percent = 0;
    m_preview->pages()->clear();
    m_draft->hide();
    setPreparing(true);
    updateStatus();
    QCoreApplication::processEvents(); // the word shows before the work starts
    PdfMaking making;
    making.progress = [this](int percent) { showProgress(percent); };
    making.partPrinted = [this](const QByteArray &pages) {
        m_preview->pages()->append(pages);
        showPagesSoFar();
    };
    // Asked by the maker during its work; the answer turns true once done() has run.
    making.stopped = [this] { return m_closedWhilePreparing; };
    const QByteArray pdf = m_makePdf(making);
    // Before the check for closing, so that the cursor and the buttons are restored on both ways
    // out.
    setPreparing(false);
    if (m_closedWhilePreparing)
        return;
    // The view stays on the page the user is on.
    m_preview->pages()->clear();
    // The finished document holds the pages of the parts again, so those are cleared first. If pdf
    // has no pages, none are added and the status says so.
    m_preview->pages()->append(pdf);
    m_draft->hide();
    showPagesSoFar();
}

// Sets the notice's text but does not show it; showPagesSoFar() does that once there is a page to
// which it applies.
void PrintPreviewDialog::showProgress(int percent)
{
    m_percent = percent;
    // "… 40 %. Листы …", but "…" needs no full stop after it.
    const QString preparing = preparingText(percent);
    m_draft->setText(preparing + (preparing.endsWith(QChar(0x2026)) ? QStringLiteral(" ") : QStringLiteral(". "))
                     + QStringLiteral("Листы ещё готовятся: рамки листов с их номерами и итогами "
                                      "появятся, когда будут готовы все страницы."));
    updateStatus();
}

void PrintPreviewDialog::showPagesSoFar()
{
    // Called once more by reload() after the making, when m_preparing is false: then the notice
    // stays hidden and just the status is brought up to date.
    if (m_preparing && pageCount() > 0) {
        showProgress(m_percent);
        m_draft->show();
    }
    updateStatus();
}
