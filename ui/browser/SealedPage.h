#pragma once

#include <QUrl>
#include <QWebEnginePage>

class BrowserContext;
class QWebEngineProfile;
class ScriptWatchdog;

// The web page of a document view: a page that may run its scripts (see
// ScriptPermission, SealedPageContent) runs them sealed. It opens no window,
// shows no dialog, gets no permission, no files and no clipboard, keeps
// nothing (no storage, no cookies), goes to no other address of its own
// accord, and is stopped when its scripts keep it busy past the time bound.
// Every other page runs no script at all.
class SealedPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit SealedPage(BrowserContext &context, QObject *parent = nullptr);

    // What every page of profile shares: no cookies and no storage.
    static void sealProfile(QWebEngineProfile *profile);

    // The page shown, or on its way, runs its scripts.
    bool runsScripts() const { return m_runsScripts; }
    // Waits until what the page's scripts draw on loading is drawn: the page
    // has loaded, its load handlers and the timers they set at once have run
    // and, on screen, a frame has been drawn. At once for a page without
    // scripts; false when timeoutMs ran out first or the scripts were stopped.
    bool waitUntilDrawn(int timeoutMs);

Q_SIGNALS:
    // The scripts of the page at url kept it busy past the bound: its
    // renderer has been ended, and the view is empty until it loads again.
    // notice says so to the user, in Russian.
    void scriptsStopped(const QUrl &url, const QString &notice);
    // The page asked for a window, or to go to url, and was refused.
    void windowRefused();
    void navigationRefused(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;

private:
    void sealSettings();
    void refuseRequests();
    void removePeerConnections();
    void prepareFor(const QUrl &url);
    void stopRunaway();
    bool endRenderer();
    void announceStop();

    BrowserContext &m_context;
    ScriptWatchdog *m_watchdog;
    QUrl m_url;
    int m_limitMs = 0;
    bool m_runsScripts = false;
    // Counts stopped runaways, so a wait can tell it has seen one.
    quint64 m_stops = 0;
    // A runaway's renderer has been ended; the engine has not said so yet.
    bool m_rendererEnding = false;
};
