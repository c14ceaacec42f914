/*
 * Turns an extract file into a page: by the stylesheet the file names, else by a template matched
 * to its tree, else as the XML tree itself. A full render first tries, for a big file, to show
 * only a tree of its beginning; otherwise it loads the whole file, picks the stylesheet and runs
 * compile and transform. A separate quick path builds an early page from the file's first bytes
 * and returns an empty page whenever it cannot. Each render has its own session for messages and
 * loading, while settings, the resource loader and the compiled stylesheets are kept between
 * renders. Exceptions stop at the two public render methods.
 */
#include "engine/render/ExtractRenderer.h"

#include "engine/render/CompiledStylesheetCache.h"
#include "engine/render/ErrorPage.h"
#include "engine/render/KeptToExit.h"
#include "engine/render/ExtractDocument.h"
#include "engine/render/ExtractTemplates.h"
#include "engine/render/FirstSheets.h"
#include "engine/render/HtmlPage.h"
#include "engine/render/RenderSession.h"
#include "engine/render/ScriptPermission.h"
#include "engine/render/ResourceAddress.h"
#include "engine/render/ResourceLoader.h"
#include "engine/render/StylesheetCompiler.h"
#include "engine/render/StylesheetInstruction.h"
#include "engine/render/StylesheetParts.h"
#include "engine/render/TransformGuard.h"
#include "engine/render/XmlLibraries.h"
#include "engine/render/XmlTreePage.h"
#include "engine/render/XsltTransform.h"

#include <QFileInfo>

#include <libxml/tree.h>

#include <new>
#include <optional>

namespace {

// A file larger than this that no stylesheet or template shows appears as the
// XML tree of its first part: the web engine takes some 30 bytes of memory for
// a byte of the tree's XML (the page of 32 MB ran out of memory), and lays it
// out slowly. Which it is, the first megabyte tells (the stylesheet
// instruction and the root come first).
const qint64 shownTreeBytes = 8LL * 1024 * 1024;
// Kept well below shownTreeBytes so that a big file which does have a stylesheet costs one short
// extra parse, not an 8 MB one, before it is read whole.
const qint64 treeDecisionBytes = 1024 * 1024;

const char cutTreeCss[] = ".cut{border-left:4px solid #e0a800;background:#fff8e1;padding:10px 16px;margin:0 0 16px;}";

QString cutTreeNote(qint64 fileBytes)
{
    // Sizes are cut to whole megabytes by the shift: a file of 100,000,000 bytes is reported as
    // 95.
    return QStringLiteral("Файл большой (%1 МБ): показано только его начало, первые %2 МБ. Остальное не показано, "
                          "чтобы не занять всю память компьютера. Чтобы увидеть файл целиком, откройте его в "
                          "текстовом редакторе.")
        .arg(fileBytes >> 20)
        .arg(shownTreeBytes >> 20);
}

// The note above a tree that shows only the file's beginning.
QByteArray cutTreePrelude(qint64 fileBytes)
{
    // The note is plain text, so it is escaped before it goes between the tags.
    return "<p class=\"cut\">" + HtmlPage::escaped(cutTreeNote(fileBytes)) + "</p>\n";
}

} // namespace

// Holds what outlives a single render. Methods that take a session use it only for the render in
// progress.
struct ExtractRenderer::Private
{
    // The loader is built from the settings member, not from the parameter, which has been moved
    // from by then. This relies on settings being declared before loader, since members are
    // initialised in declaration order.
    explicit Private(RenderSettings renderSettings) : settings(std::move(renderSettings)), loader(settings) {}

    RenderedPage renderExtract(const QString &extractPath, const std::function<bool()> &stillWanted, View view);
    RenderedPage renderLoaded(const ExtractDocument &extract, const QString &extractPath, RenderSession &session,
                              const QString &title, const std::function<bool()> &stillWanted, View view);
    RenderedPage renderFirstSheets(const QString &extractPath, const std::function<bool()> &stillWanted, View view);
    RenderedPage renderFirstPartOfTree(const ExtractDocument &head, const QString &extractPath);
    RenderedPage applyStylesheet(const ExtractDocument &extract, const QString &href, const QString &extractPath,
                                 RenderSession &session, const QString &title,
                                 const std::function<bool()> &stillWanted);
    RenderedPage applyStylesheetAt(const ExtractDocument &extract, const QByteArray &address, RenderSession &session,
                                   const QString &title, const std::function<bool()> &stillWanted);
    std::optional<RenderedPage> renderTreeOfHead(const QString &extractPath, RenderSession &session,
                                                 const QString &title, const std::function<bool()> &stillWanted,
                                                 View view);
    TransformGuard::Limits limitsFor(qint64 extractBytes) const;
    ExtractDocument::ParseBounds parseBounds(const std::function<bool()> &stillWanted) const;
    StylesheetCompiler::Result stylesheetFor(const QByteArray &address, RenderSession &session);

    RenderSettings settings;
    ResourceLoader loader;
    // Keyed by stylesheet address and filled by stylesheetFor. It changes even during the const
    // public methods, because constness does not reach through the pointer to Private.
    CompiledStylesheetCache compiledStylesheets;
};

ExtractRenderer::ExtractRenderer(RenderSettings settings) : d(std::make_unique<Private>(std::move(settings)))
{
    XmlLibraries::ensureReady();
}

ExtractRenderer::~ExtractRenderer()
{
    // Releasing the pointer leaves nothing for its destructor to delete, so the loader and the
    // compiled stylesheets stay in memory. Without the setting they are freed as usual when this
    // body ends.
    if (d->settings.leavesMemoryToExit)
        KeptToExit::keep(d.release());
}

const RenderSettings &ExtractRenderer::settings() const
{
    return d->settings;
}

// The boundary for a full render: whatever is thrown below becomes an error page titled with the
// file's name, so a caller gets a page in each case. An empty stillWanted counts as wanted; it is
// tested before the call because calling an empty std::function throws.
RenderedPage ExtractRenderer::render(const QString &extractPath, const std::function<bool()> &stillWanted,
                                     View view) const
{
    try {
        RenderedPage page = d->renderExtract(extractPath, stillWanted, view);
        // A page no longer wanted goes without its addition (a signature
        // check that may take seconds on a large extract).
        if (d->settings.pageAddition && page.kind != RenderedPage::Kind::Error && page.mimeType.startsWith("text/html")
            && (!stillWanted || stillWanted())) {
            // The addition is asked for by path, not given the page, and runs inside the same try
            // as the render. An empty answer leaves the page as it was.
            const QString addition = d->settings.pageAddition(extractPath);
            if (!addition.isEmpty())
                HtmlPage::insertAtBodyEnd(page.html, addition);
        }
        return page;
    } catch (const std::bad_alloc &) {
        // This handler has to come before the catch-all, which would otherwise take the memory
        // failure and report it as an internal error.
        return ErrorPage::make(QFileInfo(extractPath).fileName(),
                               {QStringLiteral("Недостаточно памяти, чтобы показать выписку. Закройте другие "
                                               "программы и откройте выписку ещё раз."),
                                {}});
    } catch (...) {
        return ErrorPage::make(QFileInfo(extractPath).fileName(),
                               {QStringLiteral("Внутренняя ошибка при показе выписки"), {}});
    }
}

RenderedPage ExtractRenderer::renderFirstSheets(const QString &extractPath, const std::function<bool()> &stillWanted,
                                                View view) const
{
    try {
        return d->renderFirstSheets(extractPath, stillWanted, view);
    } catch (...) {
        return {}; // the whole document says what went wrong
    }
}

// Follows the same choice of stylesheet, template or tree as the full render, but on the file's
// beginning. Every doubtful case returns an empty page, leaving the answer to the full render.
RenderedPage ExtractRenderer::Private::renderFirstSheets(const QString &extractPath,
                                                         const std::function<bool()> &stillWanted, View view)
{
    if (QFileInfo(extractPath).size() < FirstSheets::minFileBytes)
        return {};
    RenderSession session(loader);
    const ExtractDocument head =
        ExtractDocument::loadHead(extractPath, session.log(), parseBounds(stillWanted), FirstSheets::readBytes);
    // loadHead reads the file whole when it is no longer than the requested part, so a result that
    // is not partial is no early page. A beginning without a root element gives nothing to choose
    // a template by.
    if (!head.isLoaded() || !head.isPartial() || !xmlDocGetRootElement(head.doc()))
        return {};
    if (view == View::XmlTree)
        return renderFirstPartOfTree(head, extractPath);
    if (!StylesheetInstruction::findHref(head.doc()).isEmpty())
        return {};
    const QByteArray address = ExtractTemplates::addressFor(head.doc(), settings.templateDir);
    // No stylesheet and no template means the full render will show a tree too, so the early page
    // is the same kind.
    if (address.isEmpty())
        return renderFirstPartOfTree(head, extractPath);
    if (!ExtractTemplates::isBuiltIn(address))
        return {};
    // The parser closes elements still open where reading stopped, so the last item may lack part
    // of its data. It must go before the transform, which would show it as if complete. The tree
    // is changed in place: the const document still hands out a mutable pointer.
    FirstSheets::dropUnfinishedItem(head.doc());
    RenderedPage page = applyStylesheetAt(head, address, session, QFileInfo(extractPath).fileName(), stillWanted);
    // applyStylesheetAt may also return an error page or a page that is not HTML. Neither is shown
    // early; the full render reports the problem.
    if (page.kind != RenderedPage::Kind::Transformed || !page.mimeType.startsWith("text/html"))
        return {};
    FirstSheets::markPage(page.html);
    return page;
}

// The tree of the file's beginning, folded and headed as the whole tree page
// will be, so that the place the user scrolls to stays the same.
RenderedPage ExtractRenderer::Private::renderFirstPartOfTree(const ExtractDocument &head, const QString &extractPath)
{
    FirstSheets::dropUnfinishedItem(head.doc());
    const qint64 fileBytes = QFileInfo(extractPath).size();
    // The comparison is strict, as in renderExtract: a file of exactly 8 MB is shown whole there,
    // so it gets no note about being cut here.
    const QByteArray prelude = fileBytes > shownTreeBytes ? cutTreePrelude(fileBytes) : QByteArray();
    RenderedPage page;
    page.kind = RenderedPage::Kind::XmlTree;
    // head.fileSize() is the number of bytes parsed, not the size on disk, which is why the latter
    // is passed separately.
    page.html = XmlTreePage::render(head.doc(), QFileInfo(extractPath).fileName(), head.fileSize(), cutTreeCss, prelude,
                                    fileBytes);
    FirstSheets::markPage(page.html, FirstSheets::treeNoteText());
    return page;
}

RenderedPage ExtractRenderer::Private::renderExtract(const QString &extractPath,
                                                     const std::function<bool()> &stillWanted, View view)
{
    const QString title = QFileInfo(extractPath).fileName();
    RenderSession session(loader);
    if (QFileInfo(extractPath).size() > shownTreeBytes) {
        if (std::optional<RenderedPage> page = renderTreeOfHead(extractPath, session, title, stillWanted, view))
            return *page;
        // The attempt on the beginning may have left messages in the log. The load below names a
        // malformed file's problem by the first error logged, so an old entry would give the wrong
        // line and cause.
        session.log().clear();
    }
    ExtractDocument extract = ExtractDocument::load(extractPath, session.log(), parseBounds(stillWanted));
    if (!extract.isLoaded())
        return ErrorPage::make(title, extract.problem(), session.log().messages());
    RenderedPage page = renderLoaded(extract, extractPath, session, title, stillWanted, view);
    // Only after the page is built, as rendering reads the tree. This gives up ownership, so the
    // document's destructor has no tree to free.
    if (settings.leavesMemoryToExit)
        extract.leaveToExit();
    return page;
}

RenderedPage ExtractRenderer::Private::renderLoaded(const ExtractDocument &extract, const QString &extractPath,
                                                    RenderSession &session, const QString &title,
                                                    const std::function<bool()> &stillWanted, View view)
{
    // The file's own stylesheet wins over a template. In the tree view both lookups are skipped
    // and both strings stay empty, which leads to the tree branch.
    const QString href = view == View::Document ? StylesheetInstruction::findHref(extract.doc()) : QString();
    if (!href.isEmpty())
        return applyStylesheet(extract, href, extractPath, session, title, stillWanted);
    const QByteArray templateAddress =
        view == View::Document ? ExtractTemplates::addressFor(extract.doc(), settings.templateDir) : QByteArray();
    if (templateAddress.isEmpty()) {
        RenderedPage page;
        page.kind = RenderedPage::Kind::XmlTree;
        page.html = XmlTreePage::render(extract.doc(), title, extract.fileSize());
        return page;
    }
    return applyStylesheetAt(extract, templateAddress, session, title, stillWanted);
}

// The tree of the file's first part, when it is the tree that shows the file;
// nothing when a stylesheet or template does, or the first part cannot be read
// on its own (the whole file is read then, and says why it cannot be shown).
std::optional<RenderedPage> ExtractRenderer::Private::renderTreeOfHead(const QString &extractPath,
                                                                       RenderSession &session, const QString &title,
                                                                       const std::function<bool()> &stillWanted,
                                                                       View view)
{
    const ExtractDocument::ParseBounds bounds = parseBounds(stillWanted);
    // Only the document view has to rule out a stylesheet and a template; the tree view goes
    // straight to the larger read. The small tree lives in this block, so it is freed before the 8
    // MB one is parsed.
    if (view == View::Document) {
        const ExtractDocument head = ExtractDocument::loadHead(extractPath, session.log(), bounds, treeDecisionBytes);
        if (!head.isLoaded() || !head.isPartial() || !xmlDocGetRootElement(head.doc())
            || !StylesheetInstruction::findHref(head.doc()).isEmpty()
            || !ExtractTemplates::addressFor(head.doc(), settings.templateDir).isEmpty())
            return std::nullopt;
    }
    const ExtractDocument shown = ExtractDocument::loadHead(extractPath, session.log(), bounds, shownTreeBytes);
    // Checked again because this is a fresh parse from the first byte: damage or a bound past the
    // first megabyte shows up only now, and the file may have shrunk since its size was taken.
    if (!shown.isLoaded() || !shown.isPartial() || !xmlDocGetRootElement(shown.doc()))
        return std::nullopt;
    const qint64 fileBytes = QFileInfo(extractPath).size();
    RenderedPage page;
    page.kind = RenderedPage::Kind::XmlTree;
    page.html =
        XmlTreePage::render(shown.doc(), title, shown.fileSize(), cutTreeCss, cutTreePrelude(fileBytes), fileBytes);
    HtmlPage::insertAtBodyEnd(page.html, QStringLiteral("<p class=\"cut\">Дальше файл не показан.</p>"));
    return page;
}

RenderedPage ExtractRenderer::Private::applyStylesheet(const ExtractDocument &extract, const QString &href,
                                                       const QString &extractPath, RenderSession &session,
                                                       const QString &title, const std::function<bool()> &stillWanted)
{
    QString addressError;
    const QByteArray address = ResourceAddress::resolve(href, extractPath, &addressError);
    // An empty address is how a failed resolve shows itself; addressError then holds the reason
    // put into the message.
    if (address.isEmpty()) {
        return ErrorPage::aboveTree(title,
                                    {QStringLiteral("Не удалось найти таблицу стилей: %1.").arg(addressError), {}},
                                    extract.doc(), extract.fileSize());
    }
    return applyStylesheetAt(extract, address, session, title, stillWanted);
}

// Without its stylesheet the extract is still shown, as its XML tree, under
// the reason and what to do about it.
RenderedPage ExtractRenderer::Private::applyStylesheetAt(const ExtractDocument &extract, const QByteArray &address,
                                                         RenderSession &session, const QString &title,
                                                         const std::function<bool()> &stillWanted)
{
    session.setMainStylesheet(address);

    const StylesheetCompiler::Result compiled = stylesheetFor(address, session);
    // A stylesheet that could not be had leaves the data worth showing, so the tree goes under the
    // reason. Any other failure to compile gets the plain error page with the logged messages
    // instead.
    if (!compiled.stylesheet && compiled.unavailable)
        return ErrorPage::aboveTree(title, compiled.problem, extract.doc(), extract.fileSize());
    if (!compiled.stylesheet)
        return ErrorPage::make(title, compiled.problem, session.log().messages());
    // Pages are mostly about twice the size of their extracts.
    RenderedPage page = XsltTransform::apply(
        compiled.stylesheet, extract.doc(), session, title,
        qsizetype(qMin<qint64>(extract.fileSize() * 2, 256LL * 1024 * 1024)), limitsFor(extract.fileSize()),
        stillWanted, settings.leavesMemoryToExit ? XsltTransform::Memory::LeftToExit : XsltTransform::Memory::Freed);
    if (page.kind == RenderedPage::Kind::Transformed) {
        page.resourceOrigin = ResourceAddress::origin(address);
        // Permission is judged on the addresses of all the compiled stylesheet's parts, not just
        // the main one, and anew for each render, also when the stylesheet came from the cache. An
        // empty refusal means scripts may run.
        page.scriptsOffReason = ScriptPermission(settings.scriptHosts, settings.stylesheetDir, settings.templateDir)
                                    .refusal(StylesheetParts::addressesOf(compiled.stylesheet.get()));
        page.runsScripts = page.scriptsOffReason.isEmpty();
    }
    return page;
}

TransformGuard::Limits ExtractRenderer::Private::limitsFor(qint64 extractBytes) const
{
    // Whole megabytes only, so an extract under 1 MB gets just the base limits.
    const qint64 megabytes = extractBytes >> 20;
    // For example, with a base of 100 MB, 20 MB per megabyte and a cap of 256 MB, a 10 MB extract
    // works out at 300 MB and is held to 256. The time limit grows the same way but has no cap.
    const qint64 memory = settings.transformMemoryLimitBytes + megabytes * settings.transformMemoryPerMegabyteBytes;
    return {settings.transformTimeLimitMs + megabytes * settings.transformTimePerMegabyteMs,
            settings.maxMemoryBytes > 0 ? qMin(memory, settings.maxMemoryBytes) : memory};
}

ExtractDocument::ParseBounds ExtractRenderer::Private::parseBounds(const std::function<bool()> &stillWanted) const
{
    // The callback keeps a bare pointer to this object, so the bounds must not outlive it; here
    // they are used within one render. The last value also lets load refuse a file up front: under
    // a cap of 300 MB, one above 100 MB is not parsed, as three bytes are reckoned for each of its
    // own.
    return {[this](qint64 bytes) { return limitsFor(bytes); }, stillWanted, settings.maxMemoryBytes};
}

StylesheetCompiler::Result ExtractRenderer::Private::stylesheetFor(const QByteArray &address, RenderSession &session)
{
    if (CompiledStylesheetCache::Stylesheet cached = compiledStylesheets.find(address))
        return {cached, {}};
    StylesheetCompiler::Result compiled = StylesheetCompiler::compile(address, session);
    // Only a success is stored, so a stylesheet that failed is compiled again at the next render.
    // The trace must come from the session that did this compile, as it is stored with the result.
    if (compiled.stylesheet)
        compiledStylesheets.store(address, compiled.stylesheet, session.trace());
    return compiled;
}
