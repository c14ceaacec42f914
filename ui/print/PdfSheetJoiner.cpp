/*
 * Builds one PDF by copying the pages of all parts into an empty document, then drawing one frame
 * page beneath each of them. Frames are read first and flattened into a single list, so a frame's
 * place depends on the total page order and not on how the frame PDFs are divided. The counts must
 * agree before any sheet is drawn on. Exceptions are turned into an error text and an empty
 * result.
 */
#include "ui/print/PdfSheetJoiner.h"

#include "ui/print/QpdfBytes.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>
#include <stdexcept>
#include <string>
#include <memory>
#include <vector>

namespace {

std::vector<QPDFPageObjectHelper> pagesOf(QPDF &document)
{
    return QPDFPageDocumentHelper(document).getAllPages();
}

// Draws frame (a page of another document) under page, in page's coordinates:
// the engine paints a white sheet under every page, which would hide the body
// if the frame lay over it, while the body paints only within its margins.
void underlay(QPDF &out, QPDFPageObjectHelper page, QPDFPageObjectHelper frame, int serial)
{
    QPDFObjectHandle form = out.copyForeignObject(frame.getFormXObjectForPage());
    // Passing true gives the page its own copy of resources it shares with others, so the frame's
    // entry is added to this page only.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
    }
    // The search for a free name starts at the sheet's index: sheet 3 gets /NvSheet3, or a higher
    // number if that is taken. It needs a variable because qpdf writes the number it used back
    // into it.
    int suffix = serial;
    const std::string name = resources.getUniqueResourceName("/NvSheet", suffix);
    xobjects.replaceKey(name, form);
    const std::string placed = page.placeFormXObject(form, name, page.getMediaBox().getArrayAsRectangle());
    // True puts the new stream before the page's own contents, so the frame is painted first and
    // the body over it. The q and Q pair restores the graphics state, so the frame's placement
    // doesn't shift the body.
    page.addPageContents(QPDFObjectHandle::newStream(&out, "q\n" + placed + "\nQ\n"), true);
}

} // namespace

int PdfSheetJoiner::pageCount(const QByteArray &pdf, QString *error)
{
    try {
        std::unique_ptr<QPDF> document = QpdfBytes::read(pdf, "part", true);
        return int(pagesOf(*document).size());
    } catch (const std::exception &failure) {
        *error = QStringLiteral("Напечатанная часть документа не читается как PDF.\n%1")
                     .arg(QString::fromLocal8Bit(failure.what()));
        return -1;
    }
}

QByteArray PdfSheetJoiner::join(const QList<QByteArray> &parts, const QList<QByteArray> &frames, QString *error)
{
    int step = -1; // the part being read; -1 while the frames are
    try {
        // The source documents are held until the result is written, because qpdf may fetch the
        // data of copied streams only then.
        std::vector<std::unique_ptr<QPDF>> frameDocuments;
        std::vector<QPDFPageObjectHelper> framePages;
        for (const QByteArray &frame : frames) {
            frameDocuments.push_back(QpdfBytes::read(frame, "frame", true));
            for (const QPDFPageObjectHelper &page : pagesOf(*frameDocuments.back()))
                framePages.push_back(page);
        }
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper outPages(out);
        std::vector<std::unique_ptr<QPDF>> partDocuments;
        for (step = 0; step < parts.size(); ++step) {
            partDocuments.push_back(QpdfBytes::read(parts[step], "part", true));
            for (const QPDFPageObjectHelper &page : pagesOf(*partDocuments.back()))
                outPages.addPage(page, false);
        }
        // All parts are read by now, so a later failure must not be blamed on one of them.
        step = -1;
        // The pages are taken from out again because adding a foreign page makes a copy; drawing
        // on the part's own page would leave the result unchanged.
        const std::vector<QPDFPageObjectHelper> sheets = outPages.getAllPages();
        // Parts of 3 and 2 pages need 5 frame pages; with 4, the text ends in "5 pages, 4 frames".
        if (sheets.size() != framePages.size())
            throw std::runtime_error(std::to_string(sheets.size()) + " pages, " + std::to_string(framePages.size())
                                     + " frames");
        for (size_t sheet = 0; sheet < sheets.size(); ++sheet)
            underlay(out, sheets[sheet], framePages[sheet], int(sheet));
        return QpdfBytes::written(out, true);
    } catch (const std::exception &failure) {
        const QString what = QString::fromLocal8Bit(failure.what());
        *error =
            step >= 0
                ? QStringLiteral("Не удалось собрать документ для печати: часть %1 из %2 не читается.\n%3")
                      .arg(step + 1)
                      .arg(parts.size())
                      .arg(what)
                : QStringLiteral("Не удалось собрать документ для печати: листы не сходятся с рамками.\n%1").arg(what);
        return {};
    }
}
