#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Joins the separately printed parts of a document into one PDF and lays the
// pages of the sheet frame under its pages, with qpdf: frame page i under body
// page i, text staying text. The frame pages come in PDFs of their own, as
// many pages in all as the parts have.
class PdfSheetJoiner
{
public:
    // The number of pages of pdf; -1 with *error set when it is no PDF.
    static int pageCount(const QByteArray &pdf, QString *error);
    // The parts in order, each page with its frame page under it. Empty with
    // *error set (in Russian) when a part or a frame cannot be read, or when
    // the frame pages do not match the parts' pages in number.
    static QByteArray join(const QList<QByteArray> &parts, const QList<QByteArray> &frames, QString *error);
};
