#pragma once

#include <QByteArray>
#include <QPageRanges>
#include <QString>

// Cuts a range of pages out of a PDF, keeping the pages as they are (text
// stays text).
class PdfPageRange
{
public:
    // The pages of ranges (from 1) in their order; pages past the end are
    // left out. Empty with *error set when the PDF could not be read or holds
    // none of the pages.
    static QByteArray extract(const QByteArray &pdf, const QPageRanges &ranges, QString *error);
};
