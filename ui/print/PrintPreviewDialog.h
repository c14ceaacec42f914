#pragma once

#include "ui/print/PdfMaking.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QToolBar;
class PreviewPageView;

// Shows the real pages of a document, as its PDF comes out of the browser with
// the current page settings: the parts of a long document as they are printed,
// then the whole document with its sheet numbers and totals. "Печать…" and
// "Параметры страницы…" hand back to the browser, which owns printing and the
// page settings; they wait for the whole document.
class PrintPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    enum Outcome { Closed, PrintRequested };

    // makePdf makes the document's PDF, telling making how far it has got.
    using PdfMaker = std::function<QByteArray(const PdfMaking &making)>;

    // The pages come laid out with printer's settings, which runPageSetup changes.
    PrintPreviewDialog(PdfMaker makePdf, std::function<void()> runPageSetup, QWidget *parent = nullptr);
    ~PrintPreviewDialog() override;

    int pageCount() const;
    PreviewPageView *previewWidget() const { return m_preview; }

    // Makes the PDF again (after the page settings changed) and redraws;
    // the dialog shows the pages so far and how far it has got meanwhile.
    void reload();
    // "Страница N из M", or what the dialog is busy with.
    QString statusText() const;
    // Says that the sheets shown are not final; empty once they are.
    QString draftText() const;
    // True when the user closed the preview before its pages were ready.
    bool closedWhilePreparing() const { return m_closedWhilePreparing; }
    void done(int result) override;

private:
    void createToolBars();
    QToolBar *createCommandBar();
    QToolBar *createNavigationBar();
    void fitIntoScreen();
    void showPagesSoFar();
    void showProgress(int percent);
    void updateStatus();
    void setPreparing(bool preparing);

    PdfMaker m_makePdf;
    std::function<void()> m_runPageSetup;
    PreviewPageView *m_preview = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_draft = nullptr;
    QAction *m_print = nullptr;
    QAction *m_pageSetup = nullptr;
    bool m_preparing = false;
    bool m_closedWhilePreparing = false;
    int m_percent = 0;
};
