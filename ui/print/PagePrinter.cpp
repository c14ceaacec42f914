/*
 * One QPrinter carries the page layout and printer choice through page setup, printing and
 * preview, so a setting changed by one command holds for the next. The PDF is not kept: each print
 * or preview asks the source again with the layout of that moment. The source reports failure
 * through an error string, which becomes an AppError here.
 */
#include "ui/print/PagePrinter.h"

#include "core/AppError.h"
#include "ui/print/PrintPreviewDialog.h"
#include "ui/print/PrintSpooler.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

PagePrinter::PagePrinter(PdfSource pdf, TitleSource title, QWidget *dialogOwner)
    : m_pdf(std::move(pdf)), m_title(std::move(title)), m_dialogOwner(dialogOwner),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{}

PagePrinter::~PagePrinter() = default;

QWidget *PagePrinter::dialogParent() const
{
    return m_dialogOwner ? m_dialogOwner->window() : nullptr;
}

QPageLayout PagePrinter::pageLayout() const
{
    return m_printer->pageLayout();
}

void PagePrinter::setPageLayout(const QPageLayout &layout)
{
    m_printer->setPageLayout(layout);
}

void PagePrinter::pageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), dialogParent());
    dialog.exec();
}

QByteArray PagePrinter::pdf()
{
    QString error;
    const QByteArray document = m_pdf(m_printer->pageLayout(), PdfMaking(), &error);
    if (!error.isEmpty())
        throw AppError(error);
    return document;
}

void PagePrinter::print(bool prompt)
{
    // The dialog comes before pdf(), because it works on the same printer and may change the
    // layout the PDF is made with.
    if (prompt && !askPrintSettings())
        return;
    if (!prompt)
        m_printer->setPrinterName(QString()); // the system's default printer
    // An empty PDF the spooler turns down with its own message.
    const PrintSpooler::Result result = PrintSpooler::submit(pdf(), *m_printer, m_title());
    if (!result.ok)
        throw AppError(result.error);
}

bool PagePrinter::askPrintSettings()
{
    QPrintDialog dialog(m_printer.get(), dialogParent());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

void PagePrinter::preview()
{
    // Declared before the preview, whose callback writes to it by reference, so it outlives the
    // dialog.
    QString error;
    PrintPreviewDialog preview(
        [this, &error](const PdfMaking &making) { return m_pdf(m_printer->pageLayout(), making, &error); },
        [this] { pageSetup(); }, dialogParent());
    // Checked before the error, so closing the dialog during preparation ends the command quietly
    // even if the source has set one.
    if (preview.closedWhilePreparing())
        return;
    if (!error.isEmpty())
        throw AppError(error);
    // Printing makes a new PDF rather than reusing the previewed one, since the print dialog may
    // still change the settings.
    if (preview.exec() == PrintPreviewDialog::PrintRequested)
        print(true);
}
