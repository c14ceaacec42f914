#pragma once

#include <QPointer>

#include "ui/browser/WebBrowser.h"
#include <QStringList>

// Prints a list of extracts one after another through the hidden print
// browser, without dialogs, on the system's default printer. While it waits
// for a document it keeps the window responsive by handling pending events.
class GroupPrinter
{
public:
    // How long one document may take to load before the group print stops.
    static constexpr int kLoadTimeoutMs = 5 * 60 * 1000;

    static QString noPrinterMessage();

    void setBrowser(WebBrowser *browser) { m_browser = browser; }
    void setLoadTimeout(int milliseconds) { m_loadTimeoutMs = milliseconds; }
    bool isRunning() const { return m_running; }

    // Prints every file of `paths` that still exists and renders, in order;
    // a file that cannot be read prints nothing (no error page) and is kept
    // in the summary with its reason. Returns true when the list has been
    // gone through; an error from the browser or a document that does not
    // load throws AppError.
    bool run(const QStringList &paths);
    // What the last run did, for the user: how many files were printed and
    // each one that was not, with its reason.
    QString summary() const;

    // Waits until the print browser holds a complete document.
    void waitForDocument(const QString &path = QString());
    // The page settings of group printing, in the page setup dialog.
    void pageSetup();

private:
    QPointer<WebBrowser> m_browser;
    int m_loadTimeoutMs = kLoadTimeoutMs;
    bool m_running = false;
    int m_printed = 0;
    QStringList m_notPrinted; // "name: reason"
};
