/*
 * Copies the wanted pages into a new, empty PDF and writes that out. Exceptions from reading,
 * copying or writing end here as an error text and an empty result.
 */
#include "ui/print/PdfPageRange.h"

#include "ui/print/QpdfBytes.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>

QByteArray PdfPageRange::extract(const QByteArray &pdf, const QPageRanges &ranges, QString *error)
{
    try {
        const std::unique_ptr<QPDF> source = QpdfBytes::read(pdf, "document", false);
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*source).getAllPages();
        const int count = int(pages.size());
        QPDF cut;
        cut.emptyPDF();
        QPDFPageDocumentHelper cutPages(cut);
        int taken = 0;
        // Page numbers count from 1 and the vector from 0. With 10 pages, the ranges 2-4 and 9-12
        // give pages 2, 3, 4, 9 and 10, so taken is 5.
        for (const QPageRanges::Range &range : ranges.toRangeList()) {
            for (int page = qMax(1, range.from); page <= qMin(range.to, count); ++page, ++taken)
                cutPages.addPage(pages[size_t(page - 1)], false);
        }
        // Also reached when ranges is empty.
        if (taken == 0) {
            *error = QStringLiteral("В документе %1 стр.; страниц %2 в нём нет.").arg(count).arg(ranges.toString());
            return {};
        }
        return QpdfBytes::written(cut, false);
    } catch (const std::exception &failure) {
        *error =
            QStringLiteral("Не удалось выбрать страницы для печати.\n%1").arg(QString::fromLocal8Bit(failure.what()));
        return {};
    }
}
