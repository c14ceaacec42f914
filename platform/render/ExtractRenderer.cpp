/*
 * Turns an extract file into a page to display. renderExtract loads the file and chooses between
 * the stylesheet it names, a template from the settings and, failing both, the plain XML tree. The
 * first two meet in applyStylesheetAt, which takes the compiled stylesheet from the cache or
 * compiles it and then runs the transformation. render wraps all this, inserts the optional
 * addition and turns exceptions into error pages. Settings, loader and cache last as long as the
 * renderer, while a RenderSession serves a single render.
 */
#include "platform/render/ExtractRenderer.h"

#include "platform/render/CompiledStylesheetCache.h"
#include "platform/render/ErrorPage.h"
#include "platform/render/ExtractDocument.h"
#include "platform/render/ExtractTemplates.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/RenderSession.h"
#include "platform/render/ResourceAddress.h"
#include "platform/render/ResourceLoader.h"
#include "platform/render/StylesheetCompiler.h"
#include "platform/render/StylesheetInstruction.h"
#include "platform/render/TransformGuard.h"
#include "platform/render/XmlLibraries.h"
#include "platform/render/XmlTreePage.h"
#include "platform/render/XsltTransform.h"

#include <QFileInfo>

#include <new>

struct ExtractRenderer::Private {
    explicit Private(RenderSettings renderSettings)
        : settings(std::move(renderSettings))
        , loader(settings)
    {
    }

    RenderedPage renderExtract(const QString &extractPath, const std::function<bool()> &stillWanted, View view);
    RenderedPage applyStylesheet(const ExtractDocument &extract, const QString &href, const QString &extractPath,
                                 RenderSession &session, const QString &title,
                                 const std::function<bool()> &stillWanted);
    RenderedPage applyStylesheetAt(const ExtractDocument &extract, const QByteArray &address, RenderSession &session,
                                   const QString &title, const std::function<bool()> &stillWanted);
    TransformGuard::Limits limitsFor(qint64 extractBytes) const;
    StylesheetCompiler::Result stylesheetFor(const QByteArray &address, RenderSession &session);

    // Must stay declared before loader: members are initialized in this order, and loader is built
    // from this member, not from the constructor's argument, which has been moved from by then.
    RenderSettings settings;
    ResourceLoader loader;
    // Filled during render although that method is const, because constness does not reach through
    // the pointer d.
    CompiledStylesheetCache compiledStylesheets;
};

ExtractRenderer::ExtractRenderer(RenderSettings settings)
    : d(std::make_unique<Private>(std::move(settings)))
{
    XmlLibraries::ensureReady();
}

// Defined here because destroying the unique_ptr needs the complete Private.
ExtractRenderer::~ExtractRenderer() = default;

const RenderSettings &ExtractRenderer::settings() const
{
    return d->settings;
}

RenderedPage ExtractRenderer::render(const QString &extractPath, const std::function<bool()> &stillWanted,
                                     View view) const
{
    // The pageAddition callback is inside the block too, so an exception from it replaces the
    // finished page with an error page.
    try {
        RenderedPage page = d->renderExtract(extractPath, stillWanted, view);
        // A page no longer wanted goes without its addition (a signature
        // check that may take seconds on a large extract).
        if (d->settings.pageAddition && page.kind != RenderedPage::Kind::Error
            && page.mimeType.startsWith("text/html") && (!stillWanted || stillWanted())) {
            // Reached without a stillWanted callback as well: a missing one counts as still
            // wanted.
            const QString addition = d->settings.pageAddition(extractPath);
            if (!addition.isEmpty())
                HtmlPage::insertAtBodyEnd(page.html, addition);
        }
        return page;
    } catch (const std::bad_alloc &) {
        // Caught ahead of the general handler, so that the user learns what can be done about it.
        return ErrorPage::make(QFileInfo(extractPath).fileName(),
                               {QStringLiteral("Недостаточно памяти, чтобы показать выписку. Закройте другие "
                                               "программы и откройте выписку ещё раз."),
                                {}});
    } catch (...) {
        return ErrorPage::make(QFileInfo(extractPath).fileName(),
                               {QStringLiteral("Внутренняя ошибка при показе выписки"), {}});
    }
}

RenderedPage ExtractRenderer::Private::renderExtract(const QString &extractPath,
                                                     const std::function<bool()> &stillWanted, View view)
{
    const QString title = QFileInfo(extractPath).fileName();
    // One session goes through the whole render, so its log gathers the messages that error pages
    // show as details.
    RenderSession session(loader);
    // The limits depend on the file's size, so load gets a function that works them out from the
    // bytes, not fixed numbers.
    const ExtractDocument extract = ExtractDocument::load(
        extractPath, session.log(), {[this](qint64 bytes) { return limitsFor(bytes); }, stillWanted});
    if (!extract.isLoaded())
        return ErrorPage::make(title, extract.problem(), session.log().messages());

    // Any view other than Document leaves both href and templateAddress empty and so ends at the
    // XML tree.
    const QString href = view == View::Document ? StylesheetInstruction::findHref(extract.doc()) : QString();
    // The extract's own instruction wins over a template, even if its stylesheet then cannot be
    // found: there is no second try with a template.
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

RenderedPage ExtractRenderer::Private::applyStylesheet(const ExtractDocument &extract, const QString &href,
                                                       const QString &extractPath, RenderSession &session,
                                                       const QString &title, const std::function<bool()> &stillWanted)
{
    QString addressError;
    const QByteArray address = ResourceAddress::resolve(href, extractPath, &addressError);
    // An empty address means failure. The reason is placed inside a sentence whose full stop is
    // added here, and the extract still appears as a tree below it.
    if (address.isEmpty()) {
        return ErrorPage::aboveTree(
            title, {QStringLiteral("Не удалось найти таблицу стилей: %1.").arg(addressError), {}},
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
    // Comes before stylesheetFor, because the compiler is handed this session.
    session.setMainStylesheet(address);

    const StylesheetCompiler::Result compiled = stylesheetFor(address, session);
    // A stylesheet that is unavailable still leaves the extract readable as a tree. One that
    // failed for another reason gives an error page with the logged messages and no tree.
    if (!compiled.stylesheet && compiled.unavailable)
        return ErrorPage::aboveTree(title, compiled.problem, extract.doc(), extract.fileSize());
    if (!compiled.stylesheet)
        return ErrorPage::make(title, compiled.problem, session.log().messages());
    // Pages are mostly about twice the size of their extracts.
    RenderedPage page = XsltTransform::apply(compiled.stylesheet, extract.doc(), session, title,
                                             qsizetype(qMin<qint64>(extract.fileSize() * 2, 256LL * 1024 * 1024)),
                                             limitsFor(extract.fileSize()), stillWanted);
    // The transformation can also return an error page, which keeps its origin empty and so gains
    // no site to load from.
    if (page.kind == RenderedPage::Kind::Transformed)
        page.resourceOrigin = ResourceAddress::origin(address);
    return page;
}

TransformGuard::Limits ExtractRenderer::Private::limitsFor(qint64 extractBytes) const
{
    // Whole megabytes, rounded down: an extract of 3,500,000 bytes counts as 3 and adds three
    // times the per-megabyte share to each limit, while one below 1,048,576 bytes gets just the
    // base limits.
    const qint64 megabytes = extractBytes >> 20;
    return {settings.transformTimeLimitMs + megabytes * settings.transformTimePerMegabyteMs,
            settings.transformMemoryLimitBytes + megabytes * settings.transformMemoryPerMegabyteBytes};
}

StylesheetCompiler::Result ExtractRenderer::Private::stylesheetFor(const QByteArray &address,
                                                                   RenderSession &session)
{
    // A hit skips compilation, so this render's log then holds no messages from the compiler.
    if (CompiledStylesheetCache::Stylesheet cached = compiledStylesheets.find(address))
        return {cached, {}};
    StylesheetCompiler::Result compiled = StylesheetCompiler::compile(address, session);
    // Only a success is stored. A stylesheet that failed, perhaps because its site did not answer,
    // is tried again at the next render.
    if (compiled.stylesheet)
        compiledStylesheets.store(address, compiled.stylesheet, session.trace());
    return compiled;
}
