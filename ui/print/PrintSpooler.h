#pragma once

#include <QByteArray>
#include <QString>

class QPrinter;

// Hands a finished PDF to the print system (CUPS), or writes it to the file
// that the print dialog chose. Text stays text: nothing is rasterised here.
class PrintSpooler
{
public:
    struct Result
    {
        bool ok = false;
        QString error; // in Russian, for the error box
        int jobId = 0; // the CUPS job, 0 when written to a file
    };

    // Prints `pdf` with the printer's destination, copies, page range,
    // collation and duplex settings. An empty printer name means the
    // system's default printer.
    static Result submit(const QByteArray &pdf, const QPrinter &printer, const QString &title);

    // The system's default printer; when none is marked default but exactly
    // one printer exists, that one. Empty when there is no printer at all.
    static QString defaultPrinterName();
    // The message when the system has no printer; `whatToRepeat` names the
    // operation in the accusative ("печать", "групповую печать").
    static QString noPrinterMessage(const QString &whatToRepeat);

private:
    static Result writeRangeToFile(const QByteArray &pdf, const QPrinter &printer);
    static Result writeToFile(const QByteArray &pdf, const QString &fileName);
};
