#pragma once

#include <QDialog>
#include <QPdfDocument>

#include <functional>

class QPrinter;
class QPrintPreviewWidget;
class QBuffer;

// Shows the real pages of a document, as its PDF comes out of the browser with
// the current page settings. "Печать…" and "Параметры страницы…" hand back to
// the browser, which owns printing and the page settings.
class PrintPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    enum Outcome { Closed, PrintRequested };

    PrintPreviewDialog(QPrinter *printer, std::function<QByteArray()> makePdf,
                       std::function<void()> runPageSetup, QWidget *parent = nullptr);
    ~PrintPreviewDialog() override;

    int pageCount() const { return m_document.pageCount(); }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }

    // Makes the PDF again (after the page settings changed) and redraws.
    void reload();

private:
    void createToolBar();
    void paintPages(QPrinter *printer);

    QPrinter *m_printer;
    std::function<QByteArray()> m_makePdf;
    std::function<void()> m_runPageSetup;
    QPrintPreviewWidget *m_preview = nullptr;
    QBuffer *m_pdfBuffer = nullptr;
    QPdfDocument m_document;
};
