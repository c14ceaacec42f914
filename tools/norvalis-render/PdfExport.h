#pragma once

#include <QPageLayout>
#include <QString>

#include <memory>

class BrowserContext;
class WebBrowser;

// Turns extracts into PDF files with the document view's renderer and one
// warm browser engine, laid out with the given page settings.
class PdfExport
{
public:
    PdfExport(BrowserContext &browsers, const QPageLayout &layout);
    ~PdfExport();

    // Writes the extract's pages to `pdfPath`; returns why it could not, or
    // an empty text.
    QString exportExtract(const QString &extract, const QString &pdfPath);

    // Page settings from command-line values: a paper name such as "A4" or
    // "Letter", "portrait" or "landscape", and margins in millimetres (one
    // value for all sides, or left,top,right,bottom). Empty error on success.
    static QPageLayout layoutFrom(const QString &paper, const QString &orientation, const QString &margins,
                                  QString *error);

private:
    std::unique_ptr<WebBrowser> m_browser;
};
