#pragma once

#include "ui/print/PdfMaking.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// The print commands of a shown page: print (with the print dialog, or on the
// default printer without one), print preview and page setup, with the page
// settings they share. The page comes as PDF from its source, laid out with
// these settings; the spooler hands it to the print system.
class PagePrinter
{
public:
    // The page as PDF laid out with layout; empty with *error set when it
    // could not be had. making hears how far it has got and may stop it.
    using PdfSource = std::function<QByteArray(const QPageLayout &layout, const PdfMaking &making, QString *error)>;
    // The title of the print job.
    using TitleSource = std::function<QString()>;

    // Dialogs open over dialogOwner's window.
    PagePrinter(PdfSource pdf, TitleSource title, QWidget *dialogOwner);
    ~PagePrinter();
    PagePrinter(const PagePrinter &) = delete;
    PagePrinter &operator=(const PagePrinter &) = delete;

    // Prints the page: prompt asks with the print dialog (a refusal prints
    // nothing), else the system's default printer. Returns when the job is
    // with the print system; a failure throws AppError in Russian.
    void print(bool prompt);
    // The pages as they will print; "Печать…" in it prints with the dialog.
    void preview();
    void pageSetup();

    QPageLayout pageLayout() const;
    void setPageLayout(const QPageLayout &layout);
    // The page as PDF with the page settings; throws AppError when none came.
    QByteArray pdf();

private:
    bool askPrintSettings();
    QWidget *dialogParent() const;

    PdfSource m_pdf;
    TitleSource m_title;
    QWidget *m_dialogOwner;
    std::unique_ptr<QPrinter> m_printer;
};
