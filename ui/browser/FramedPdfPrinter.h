#pragma once

#include "ui/print/PdfMaking.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QPageLayout>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWebEnginePage;
class PageSchemeHandler;

// Prints a page of our own templates as the registry's sheets: each section
// (and each stretch of a long one) is printed on its own by hiding the rest,
// its pages are counted, the frame of every sheet (see SheetFrameBuilder) is
// printed by the same engine on the same paper, and qpdf joins the parts and
// lays the frames under them. Printing in parts keeps the engine's memory
// bounded by a part, whatever the length of the document.
class FramedPdfPrinter
{
public:
    // Pages that fill about this many sheets print as one part.
    static constexpr int kSheetsPerPart = 100;
    // The first part fills about this many sheets, for the preview's first pages.
    static constexpr int kSheetsOfFirstPart = 5;

    FramedPdfPrinter(QWebEnginePage *page, PageSchemeHandler *pages);

    // The page as framed sheets; std::nullopt when the page is none of our
    // templates' (it prints as it is). An empty PDF with *error set when a
    // part could not be printed within timeoutMs, all parts together, or
    // when making stopped it (stoppedText()).
    std::optional<QByteArray> print(const QPageLayout &layout, int timeoutMs, QString *error);
    // Hears how far the printing has got and the parts as they are printed.
    void setMaking(PdfMaking making) { m_making = std::move(making); }
    static QString stoppedText();
    // Why no PDF came within timeoutMs.
    static QString timeoutText(int timeoutMs);

private:
    struct Reading;

    QByteArray printFramed(const Reading &reading, const QPageLayout &layout, QString *error);
    bool printParts(const Reading &reading, const QPageLayout &bodyLayout, QList<QByteArray> *parts,
                    QList<int> *sectionSheets, QString *error);
    QList<QByteArray> printFrames(const class SheetFrameBuilder &frame, QString *error);
    QByteArray printHtml(const QByteArray &html, const QPageLayout &layout, QString *error);
    QByteArray printPage(QWebEnginePage *page, const QPageLayout &layout, QString *error);
    QVariant runScript(const QString &script, bool *finished, bool stoppable = true);
    bool waitFor(const std::function<bool()> &done, bool stoppable = true) const;
    void tellProgress(int percent) const;
    // Why a wait ended without its answer: stopped, or out of time.
    QString timeoutText() const;

    QWebEnginePage *m_page;
    PageSchemeHandler *m_pages;
    QDeadlineTimer m_deadline;
    int m_timeoutMs = 0;
    PdfMaking m_making;
};
