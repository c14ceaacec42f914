#include "app/viewer/DocumentPane.h"

#include "app/viewer/FindBar.h"
#include "app/viewer/SignatureStrip.h"
#include "app/viewer/ZipDeliveries.h"
#include "app/viewer/ZipStrip.h"
#include "engine/archive/ZipUnpackResult.h"
#include "ui/browser/WebBrowser.h"
#include "core/ExtractFile.h"
#include "ui/print/PagePrinter.h"
#include "engine/signature/SignatureChecker.h"

#include "core/EventWait.h"

#include <QAction>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kBlankPage = QStringLiteral("about:blank");

} // namespace

DocumentPane::DocumentPane(BrowserContext &browsers, std::shared_ptr<ZipDeliveries> deliveries,
                           std::shared_ptr<const SignatureChecker> signatures, QWidget *parent)
    : QWidget(parent), m_deliveries(std::move(deliveries)), m_signatures(std::move(signatures))
{
    setObjectName(QStringLiteral("docPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_zipStrip = new ZipStrip(this);
    connect(m_zipStrip, &ZipStrip::extractChosen, this, [this](const QString &path) { showExtract(path, begin()); });
    layout->addWidget(m_zipStrip);
    m_sigStrip = new SignatureStrip(this);
    layout->addWidget(m_sigStrip);

    m_view = new WebBrowser(browsers, this);
    m_view->setObjectName(QStringLiteral("wb"));
    connect(m_view, &WebBrowser::pageMade, this, &DocumentPane::onPageMade);
    connect(m_view, &WebBrowser::documentComplete, this, &DocumentPane::onDocumentComplete);
    m_view->offerTreeToggle();
    connect(m_view->treeToggleAction(), &QAction::triggered, this, [this] { setReady(false); });
    m_findBar = new FindBar(m_view, this);
    layout->addWidget(m_findBar);
    layout->addWidget(m_view, 1);
}

DocumentPane::~DocumentPane() = default;

// The counter is raised before it is returned, so numbers start at 1 and 0 is free for the blank
// page. Example: extract A is opened as 1 and ZIP B as 2; when the check of A ends, isCurrent(1)
// is false and its result is dropped.
quint64 DocumentPane::begin()
{
    setReady(false);
    m_check.reset();
    m_sigStrip->clear();
    return ++m_opening;
}

void DocumentPane::setReady(bool ready)
{
    if (!ready)
        m_shown = false;
    m_ready = ready;
    Q_EMIT readyChanged(ready);
}

void DocumentPane::open(const QString &path)
{
    const quint64 opening = begin();
    m_zipStrip->clear();
    m_documentPath = path;
    // A file that is gone leaves the page where it is, its strips gone and
    // the print commands off.
    if (!ExtractFile::exists(path))
        return;
    if (ExtractFile::hasZipExtension(path))
        openDelivery(path, opening);
    else
        showExtract(path, opening);
}

void DocumentPane::clear()
{
    const quint64 opening = begin();
    m_zipStrip->clear();
    if (m_documentPath.isEmpty())
        return; // nothing shown, nothing to empty
    m_documentPath.clear();
    navigate(kBlankPage, opening);
}

// The page of the last document, made (and no other asked of the view since).
bool DocumentPane::printable() const
{
    return m_ready && m_view->ReadyState() >= WebBrowser::Loaded;
}

// The engine may take seconds to lay out a large page after it is made. The
// wait goes on with the window usable; the page that is printed is always the
// one the command was given for.
bool DocumentPane::waitForPage()
{
    if (m_view->ReadyState() == WebBrowser::Complete)
        return true;
    // A command given again while the first still waits is the same command.
    if (m_waitingForPage)
        return false;
    const QScopedValueRollback<bool> waiting(m_waitingForPage, true);
    const quint64 opening = m_opening;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    EventWait::until([&] { return !isCurrent(opening) || !m_ready || m_view->ReadyState() == WebBrowser::Complete; },
                     WebBrowser::pdfTimeoutMs(0));
    QGuiApplication::restoreOverrideCursor();
    // A page that did not come in time is the printer's to report.
    return isCurrent(opening) && m_ready;
}

void DocumentPane::print()
{
    if (printable() && waitForPage())
        m_view->pagePrinter().print(true);
}

void DocumentPane::preview()
{
    if (printable() && waitForPage())
        m_view->pagePrinter().preview();
}

QByteArray DocumentPane::pdf()
{
    if (!printable() || !waitForPage())
        return {};
    return m_view->pagePrinter().pdf();
}

void DocumentPane::pageSetup()
{
    if (printable())
        m_view->pagePrinter().pageSetup();
}

void DocumentPane::openDelivery(const QString &path, quint64 opening)
{
    auto *watcher = new QFutureWatcher<ZipUnpackResult>(this);
    connect(watcher, &QFutureWatcher<ZipUnpackResult>::finished, this, [this, watcher, opening] {
        watcher->deleteLater();
        if (isCurrent(opening))
            showDelivery(watcher->result());
    });
    // The task holds its own shared pointer and a copy of the path, not the pane, so it can run to
    // its end after the pane is destroyed.
    const std::shared_ptr<ZipDeliveries> deliveries = m_deliveries;
    watcher->setFuture(QtConcurrent::run([deliveries, path] { return deliveries->unpack(path); }));
}

void DocumentPane::showDelivery(const ZipUnpackResult &result)
{
    if (result.hasExtracts()) {
        m_zipStrip->showExtracts(result.archivePath, result.folder, result.extracts);
        showExtract(result.extracts.first(), m_opening);
    } else {
        const QString title = result.ok() ? QStringLiteral("В архиве нет выписок") : QStringLiteral("Архив не открыт");
        // The message page counts as the page of this opening, so its completion sets the pane
        // ready; no check is pending, and the signature strip stays hidden.
        m_viewOpening = m_opening;
        m_view->ShowMessage(result.archivePath, title, result.message());
    }
    Q_EMIT deliveryOpened(result.archivePath);
}

void DocumentPane::showExtract(const QString &path, quint64 opening)
{
    if (!ExtractFile::exists(path)) {
        navigate(kBlankPage, opening);
        return;
    }
    navigate(path, opening);
    checkSignature(path, opening);
}

void DocumentPane::navigate(const QString &url, quint64 opening)
{
    // The empty page is no document: the print commands stay off.
    m_viewOpening = url == kBlankPage ? 0 : opening;
    m_view->Navigate(url);
}

// A page of a document asked for before (while a ZIP is being unpacked) does not count.
void DocumentPane::onPageMade()
{
    if (m_viewOpening == m_opening && !m_ready)
        setReady(true);
}

void DocumentPane::onDocumentComplete()
{
    if (m_viewOpening != m_opening)
        return;
    if (!m_ready)
        setReady(true);
    m_shown = true;
    showSignature();
}

void DocumentPane::checkSignature(const QString &path, quint64 opening)
{
    m_check = PendingCheck{opening, path, std::nullopt};
    auto *watcher = new QFutureWatcher<SignatureResult>(this);
    connect(watcher, &QFutureWatcher<SignatureResult>::finished, this, [this, watcher, opening] {
        watcher->deleteLater();
        if (!isCurrent(opening) || !m_check || m_check->opening != opening)
            return;
        m_check->result = watcher->result();
        showSignature();
    });
    const std::shared_ptr<const SignatureChecker> signatures = m_signatures;
    watcher->setFuture(QtConcurrent::run([signatures, path] { return signatures->check(path); }));
}

// The strip tells the check once the extract's own page is complete: never
// above the page of the document shown before.
void DocumentPane::showSignature()
{
    if (!m_shown || !m_check || !isCurrent(m_check->opening))
        return;
    if (!m_check->result) {
        m_sigStrip->showChecking();
        return;
    }
    const PendingCheck check = *m_check;
    m_check.reset();
    m_sigStrip->showResult(*check.result, m_signatures->confirmsSigners());
    Q_EMIT signatureChecked(check.path);
}
