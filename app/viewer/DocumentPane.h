#pragma once

#include "engine/signature/SignatureResult.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class BrowserContext;
class FindBar;
class SignatureChecker;
class SignatureStrip;
class WebBrowser;
class ZipDeliveries;
class ZipStrip;
class ZipUnpackResult;

// The document view under the strips that speak of the shown document: the
// ZIP strip (the other extracts of a ZIP delivery) and the signature strip.
// open() shows an extract or a ZIP delivery: the page and the strips of the
// one shown before go at once, and what was started for it (unpacking, the
// signature check) is left to finish unseen. The page and the strips always
// belong to the last document asked for.
class DocumentPane : public QWidget
{
    Q_OBJECT
public:
    DocumentPane(BrowserContext &browsers, std::shared_ptr<ZipDeliveries> deliveries,
                 std::shared_ptr<const SignatureChecker> signatures, QWidget *parent = nullptr);
    ~DocumentPane() override;

    // Shows the extract or the ZIP delivery at path. For anything else (a file
    // that is gone, a folder) the strips go, the page stays where it is and is
    // not ready.
    void open(const QString &path);
    // An empty page without strips, as after a change of folder.
    void clear();

    // The print commands of the last document's page, once it is made (else
    // they do nothing): print with the print dialog, print preview, page
    // setup. A page still on its way into the view is waited for, under a
    // busy cursor; a new document asked for meanwhile cancels the command.
    void print();
    void preview();
    void pageSetup();
    // The page as PDF with the page settings, once the view has it; empty
    // when there is no page or another document was asked for meanwhile.
    QByteArray pdf();

    // The extract or ZIP asked for last; empty after clear().
    QString documentPath() const { return m_documentPath; }
    // The page of the last document is made: the print commands work on it
    // (they wait for the view to have it).
    bool isReady() const { return m_ready; }

    WebBrowser *view() const { return m_view; }
    ZipStrip *deliveryStrip() const { return m_zipStrip; }
    SignatureStrip *signatureStrip() const { return m_sigStrip; }
    // The find bar over the view, hidden until asked for.
    FindBar *findBar() const { return m_findBar; }
    ZipDeliveries &deliveries() const { return *m_deliveries; }
    const SignatureChecker &signatures() const { return *m_signatures; }

Q_SIGNALS:
    // The page of the last document asked for is made (true), or a new one
    // is on its way or the pane is empty (false).
    void readyChanged(bool ready);
    // A ZIP delivery has been unpacked (or has failed to) and its first
    // extract, or the page in its place, asked for.
    void deliveryOpened(const QString &zipPath);
    // The signature of the shown extract has been checked and the strip tells the result.
    void signatureChecked(const QString &extractPath);

private:
    // A new document is wanted: what was started for the one before is stale.
    quint64 begin();
    bool isCurrent(quint64 opening) const { return opening == m_opening; }
    void setReady(bool ready);
    bool printable() const;
    // Waits for the view to have the page made for the print commands; false
    // when another document was asked for meanwhile.
    bool waitForPage();
    void onPageMade();
    void openDelivery(const QString &path, quint64 opening);
    void showDelivery(const ZipUnpackResult &result);
    // Shows an extract (of a delivery, or alone) and checks its signature.
    void showExtract(const QString &path, quint64 opening);
    // Asks the view for url on behalf of the document of opening.
    void navigate(const QString &url, quint64 opening);
    void onDocumentComplete();
    void checkSignature(const QString &path, quint64 opening);
    void showSignature();

    // The signature check of the extract shown last, its result once it has come.
    struct PendingCheck
    {
        quint64 opening = 0;
        QString path;
        std::optional<SignatureResult> result;
    };

    std::shared_ptr<ZipDeliveries> m_deliveries;
    std::shared_ptr<const SignatureChecker> m_signatures;
    ZipStrip *m_zipStrip = nullptr;
    SignatureStrip *m_sigStrip = nullptr;
    WebBrowser *m_view = nullptr;
    FindBar *m_findBar = nullptr;
    // Counts the documents asked for: the one staleness guard of every
    // round-trip the pane starts (unpacking, signature checks).
    quint64 m_opening = 0;
    // The document whose page the view was asked for last.
    quint64 m_viewOpening = 0;
    std::optional<PendingCheck> m_check;
    QString m_documentPath;
    bool m_ready = false;
    // The view has the last document's page: the signature strip may speak of it.
    bool m_shown = false;
    bool m_waitingForPage = false;
};
