/*
 * Reads PDFs back through Qt PDF and paints simple ones to serve as input. The three readers go
 * through load(), which waits until the document is ready or has failed, and each has its own
 * value for a failure; filled() works the other way, from a painter to bytes.
 */
#include "PdfPages.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTest>

namespace {

// Loads pdf into document, reading it from buffer; false when it could not be read.
bool load(QPdfDocument &document, QBuffer &buffer, const QByteArray &pdf)
{
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    document.load(&buffer);
    // Runs the event loop while waiting, up to 30 seconds. An error ends the wait too, so the
    // status is checked once more to tell the two apart.
    return QTest::qWaitFor(
               [&] {
                   return document.status() == QPdfDocument::Status::Ready
                          || document.status() == QPdfDocument::Status::Error;
               },
               30000)
           && document.status() == QPdfDocument::Status::Ready;
}

} // namespace

QStringList PdfPages::texts(const QByteArray &pdf)
{
    // The document reads from the buffer as long as it lives, so the buffer is declared first and
    // destroyed last.
    QBuffer buffer;
    QPdfDocument document;
    QStringList pages;
    if (!load(document, buffer, pdf))
        return pages;
    for (int page = 0; page < document.pageCount(); ++page)
        pages.append(document.getAllText(page).text().simplified());
    return pages;
}

QString PdfPages::text(const QByteArray &pdf)
{
    QBuffer buffer;
    QPdfDocument document;
    if (!load(document, buffer, pdf))
        return QStringLiteral("<the PDF did not load>");
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + QLatin1Char('\n');
    return text;
}

QImage PdfPages::firstPage(const QByteArray &pdf, const QSize &size)
{
    QBuffer buffer;
    QPdfDocument document;
    if (!load(document, buffer, pdf) || document.pageCount() < 1)
        return {};
    return document.render(0, size);
}

QByteArray PdfPages::filled(int pages, Qt::GlobalColor shade)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The painter begins on a first page, so three pages take two calls.
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRect(QPoint(), QSize(writer.width(), writer.height())), shade);
    }
    // The end of the PDF is written only here; the buffer must not be read before.
    painter.end();
    return buffer.data();
}
