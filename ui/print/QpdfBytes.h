#pragma once

#include <QByteArray>

#include <memory>

class QPDF;

// PDF documents to and from memory through qpdf. Both throw qpdf's exceptions.
class QpdfBytes
{
public:
    // The document in pdf; name stands for it in qpdf's messages, and quiet
    // keeps qpdf's warnings off standard error.
    static std::unique_ptr<QPDF> read(const QByteArray &pdf, const char *name, bool quiet);
    // The document as a PDF file's bytes; object streams make it smaller.
    static QByteArray written(QPDF &document, bool objectStreams);
};
