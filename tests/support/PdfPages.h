#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

class QImage;
class QSize;

// The pages of a PDF as the tests read them back (Qt PDF).
class PdfPages
{
public:
    // Each page's text, simplified; empty when the PDF cannot be read.
    static QStringList texts(const QByteArray &pdf);
    // Every page's text as it stands, each followed by a line break;
    // "<the PDF did not load>" when it cannot be read.
    static QString text(const QByteArray &pdf);
    // The first page drawn at size; a null image when there is none.
    static QImage firstPage(const QByteArray &pdf, const QSize &size);
    // A PDF of pages A4 pages, each filled with shade.
    static QByteArray filled(int pages, Qt::GlobalColor shade);
};
