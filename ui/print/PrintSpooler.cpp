/*
 * Routes a finished PDF either to a file or to a CUPS queue, according to the settings held in the
 * QPrinter. submit() is the entry: it rejects an empty PDF, takes the file route when the printer
 * is set to PDF output with a file name, and otherwise resolves a queue, spools the bytes to a
 * temporary file and submits that with job options. The file route cuts the page range itself,
 * while the CUPS route passes the range on as an option. Failures come back in Result with a
 * message for the user.
 */
#include "ui/print/PrintSpooler.h"

#include "ui/print/PdfPageRange.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cups/cups.h>

namespace {

// CUPS job options as a list owned by this object.
class CupsOptions
{
public:
    ~CupsOptions() { cupsFreeOptions(m_count, m_options); }
    void add(const char *name, const QByteArray &value)
    {
        // cupsAddOption may reallocate the array and returns the new count, so both members must
        // be updated together for the destructor to free the right list.
        m_count = cupsAddOption(name, value.constData(), m_count, &m_options);
    }
    int count() const { return m_count; }
    cups_option_t *options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t *m_options = nullptr;
};

void addPrinterOptions(CupsOptions &options, const QPrinter &printer)
{
    options.add("copies", QByteArray::number(qMax(1, printer.copyCount())));
    if (printer.copyCount() > 1)
        options.add("multiple-document-handling", printer.collateCopies() ? "separate-documents-collated-copies"
                                                                          : "separate-documents-uncollated-copies");
    if (printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty())
        options.add("page-ranges", printer.pageRanges().toString().toLatin1());
    // The paper the pages were laid out on, so that the printer takes it
    // rather than scaling the pages to its default.
    const QPageSize page = printer.pageLayout().pageSize();
    // This is the size of the paper itself, with the layout's orientation not applied.
    const QSizeF millimetres = page.size(QPageSize::Millimeter);
    // A custom paper of 100 by 150 mm becomes "Custom.100.0x150.0mm"; a standard one goes by its
    // key, such as "A4".
    options.add("media", page.id() == QPageSize::Custom
                             ? "Custom." + QByteArray::number(millimetres.width(), 'f', 1) + 'x'
                                   + QByteArray::number(millimetres.height(), 'f', 1) + "mm"
                             : QPageSize::key(page.id()).toLatin1());
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.add("sides", "one-sided");
        break;
    case QPrinter::DuplexLongSide:
        options.add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.add("sides", "two-sided-short-edge");
        break;
    // With automatic duplex no "sides" option is sent, which leaves the choice to the queue's own
    // default.
    default:
        break;
    }
}

} // namespace

QString PrintSpooler::defaultPrinterName()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString name;
    // A null name asks CUPS for the default destination. With two printers and no default the name
    // stays empty, and submit() then answers with noPrinterMessage().
    if (const cups_dest_t *chosen = cupsGetDest(nullptr, nullptr, count, dests))
        name = QString::fromUtf8(chosen->name);
    else if (count == 1)
        name = QString::fromUtf8(dests[0].name);
    cupsFreeDests(count, dests);
    return name;
}

PrintSpooler::Result PrintSpooler::writeToFile(const QByteArray &pdf, const QString &fileName)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a short
    // write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return {false, QStringLiteral("Не удалось записать файл %1: %2").arg(fileName, file.errorString()), 0};
    return {true, {}, 0};
}

// A file gets only the pages of the chosen range: no print system cuts them.
PrintSpooler::Result PrintSpooler::writeRangeToFile(const QByteArray &pdf, const QPrinter &printer)
{
    if (printer.printRange() != QPrinter::PageRange || printer.pageRanges().isEmpty())
        return writeToFile(pdf, printer.outputFileName());
    QString error;
    const QByteArray pages = PdfPageRange::extract(pdf, printer.pageRanges(), &error);
    if (pages.isEmpty())
        return {false, error, 0};
    return writeToFile(pages, printer.outputFileName());
}

QString PrintSpooler::noPrinterMessage(const QString &whatToRepeat)
{
    return QStringLiteral("Не найден ни один принтер. Установите принтер или выберите принтер по "
                          "умолчанию и повторите %1.")
        .arg(whatToRepeat);
}

PrintSpooler::Result PrintSpooler::submit(const QByteArray &pdf, const QPrinter &printer, const QString &title)
{
    if (pdf.isEmpty())
        return {false, QStringLiteral("Не удалось подготовить страницы к печати"), 0};
    // This comes before the printer lookup, so that saving to a file works on a system without
    // printers.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return writeRangeToFile(pdf, printer);

    const QString destination = printer.printerName().isEmpty() ? defaultPrinterName() : printer.printerName();
    if (destination.isEmpty())
        return {false, noPrinterMessage(QStringLiteral("печать")), 0};

    QTemporaryFile spoolFile(QDir::tempPath() + QStringLiteral("/norvalis-print-XXXXXX.pdf"));
    // CUPS opens the file by its name, so buffered bytes must be flushed to disk first.
    if (!spoolFile.open() || spoolFile.write(pdf) != pdf.size() || !spoolFile.flush())
        return {false, QStringLiteral("Не удалось подготовить файл для печати: %1").arg(spoolFile.errorString()), 0};

    CupsOptions options;
    addPrinterOptions(options, printer);
    // CUPS reads the file during this call, so the temporary file may be removed when submit()
    // returns.
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, destination.toUtf8().constData(),
                                   QFile::encodeName(spoolFile.fileName()).constData(), title.toUtf8().constData(),
                                   options.count(), options.options());
    if (job <= 0)
        return {false,
                QStringLiteral("Принтер «%1» не принял задание: %2")
                    .arg(destination, QString::fromUtf8(cupsLastErrorString())),
                0};
    return {true, {}, job};
}
