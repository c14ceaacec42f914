/*
 * Converts between PDF bytes and qpdf's document object, entirely in memory.
 */
#include "ui/print/QpdfBytes.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

std::unique_ptr<QPDF> QpdfBytes::read(const QByteArray &pdf, const char *name, bool quiet)
{
    auto document = std::make_unique<QPDF>();
    document->setSuppressWarnings(quiet);
    // qpdf reads from this buffer without copying it, so the bytes of pdf must outlive the
    // returned document.
    document->processMemoryFile(name, pdf.constData(), size_t(pdf.size()));
    return document;
}

QByteArray QpdfBytes::written(QPDF &document, bool objectStreams)
{
    QPDFWriter writer(document);
    writer.setOutputMemory();
    if (objectStreams)
        writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    // getBuffer() hands over ownership; the bytes are copied out before it is freed.
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}
