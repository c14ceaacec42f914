#pragma once

#include <QDialog>
#include <QPdfDocument>

#include <functional>

class QBuffer;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

// Shows the real pages of a document, as its PDF comes out of the browser with
// the current page settings. "Печать…" and "Параметры страницы…" hand back to
// the browser, which owns printing and the page settings.
class PrintPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    enum Outcome { Closed, PrintRequested };

    // makePdf makes the document's PDF, telling its progress in per cent.
    using PdfMaker = std::function<QByteArray(const std::function<void(int percent)> &progress)>;

    PrintPreviewDialog(QPrinter *printer, PdfMaker makePdf, std::function<void()> runPageSetup,
                       QWidget *parent = nullptr);
    ~PrintPreviewDialog() override;

    int pageCount() const { return m_document.pageCount(); }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }

    // Makes the PDF again (after the page settings changed) and redraws;
    // the dialog shows that pages are being prepared meanwhile.
    void reload();
    // "Страница N из M", or what the dialog is busy with.
    QString statusText() const;

private:
    void createToolBar();
    void addNavigation(class QToolBar *bar);
    void fitIntoScreen();
    void paintPages(QPrinter *printer);
    void updateStatus();

    QPrinter *m_printer;
    PdfMaker m_makePdf;
    std::function<void()> m_runPageSetup;
    QPrintPreviewWidget *m_preview = nullptr;
    QBuffer *m_pdfBuffer = nullptr;
    QLabel *m_status = nullptr;
    QPdfDocument m_document;
};
