/*
 * Runs a compiled stylesheet over an extract and returns either the page it produced or an error
 * page saying why there is none. A guard watches both the transform and the writing of its result,
 * while the session collects messages, errors and refused accesses along the way. When the
 * transform returns, these records are examined in a fixed order, from the most specific cause to
 * the most general, and only a run that passes them is serialised. Refused loads do not fail the
 * run: they become a note at the top of the page.
 */
#include "engine/render/XsltTransform.h"

#include "engine/render/ErrorPage.h"
#include "engine/render/ExtractTemplates.h"
#include "engine/render/HtmlPage.h"
#include "engine/render/KeptToExit.h"
#include "engine/render/RenderSession.h"
#include "engine/render/ResourceAddress.h"
#include "engine/render/StylesheetCompiler.h"
#include "engine/render/TemplateFunctions.h"
#include "engine/render/XmlLibraries.h"

#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <optional>

namespace {

using TransformContext = std::unique_ptr<xsltTransformContext, void (*)(xsltTransformContextPtr)>;
using ResultDoc = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

// Deleter for a context whose memory is not to be freed after the render: it is handed to
// KeptToExit instead. leaveDoc does the same for the result document.
void leaveContext(xsltTransformContextPtr context)
{
    KeptToExit::keep(context);
}

void leaveDoc(xmlDocPtr doc)
{
    KeptToExit::keep(doc);
}

// What the libxml2 write callback needs, passed to it as an untyped pointer. The guard is not
// owned and must be set before the first write.
struct OutputBuffer
{
    QByteArray bytes;
    TransformGuard *guard = nullptr;
};

int appendToOutput(void *context, const char *data, int length)
{
    auto *output = static_cast<OutputBuffer *>(context);
    // The guard is asked before anything is appended, so a refused chunk never enters the buffer.
    // Returning -1 tells libxml2 that the write failed, which makes serialised() return nullopt.
    if (!output->guard->admitOutput(length))
        return -1;
    output->bytes.append(data, length);
    return length;
}

struct Output
{
    QByteArray bytes;
    QByteArray mimeType;
};

// The result as the stylesheet's xsl:output says, written straight into one
// buffer; nullopt if it cannot be serialised. An encoding libxml2 does not
// know is written as UTF-8, as xsltproc does.
std::optional<Output> serialised(xmlDocPtr result, xsltStylesheetPtr stylesheet, qsizetype sizeHint,
                                 TransformGuard &guard)
{
    const xmlChar *method = nullptr;
    const xmlChar *encoding = nullptr;
    // Looks through the stylesheet and then its imports for the first one that sets the value, so
    // an importing stylesheet wins. The pointer stays null if none does.
    XSLT_GET_IMPORT_PTR(method, stylesheet, method)
    XSLT_GET_IMPORT_PTR(encoding, stylesheet, encoding)
    xmlCharEncodingHandlerPtr encoder =
        encoding ? xmlFindCharEncodingHandler(reinterpret_cast<const char *>(encoding)) : nullptr;
    // From here on a null encoder means UTF-8, whether it was asked for, not given or unknown. The
    // charset in the MIME type is chosen by the same test and so agrees with the bytes written.
    if (encoder && xmlStrEqual(BAD_CAST encoder->name, BAD_CAST "UTF-8"))
        encoder = nullptr; // libxml2 writes UTF-8 as it is
    const bool isText = method && xmlStrEqual(method, BAD_CAST "text");

    OutputBuffer output;
    output.guard = &guard;
    // The hint saves regrowing the buffer, but is held to the memory limit so that a large hint
    // cannot reserve more than the render may use.
    output.bytes.reserve(qMin<qint64>(sizeHint, guard.limits().memoryBytes));
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(appendToOutput, nullptr, &output, encoder);
    if (!buffer)
        return std::nullopt;
    const bool written = xsltSaveResultTo(buffer, result, stylesheet) >= 0;
    // Closing comes first in the condition on purpose: it flushes what is still buffered and frees
    // the buffer, and must happen even when saving failed. Only after it are the bytes complete.
    if (xmlOutputBufferClose(buffer) < 0 || !written)
        return std::nullopt;
    return Output{
        std::move(output.bytes),
        (isText ? "text/plain; charset=" : "text/html; charset=")
            + (encoder ? QByteArray(reinterpret_cast<const char *>(encoding)).toLower() : QByteArray("utf-8"))};
}

// Rounds up, so 1 byte gives 1 and 1048577 bytes give 2; a small limit is never shown as 0 MB.
QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// Limits are rounded up for display: 1500 ms reads as 2 s. Stop::None is listed for completeness
// and shares the cancelled message, but apply() calls this only after a real stop.
RenderProblem boundProblem(TransformGuard::Stop stop, const TransformGuard::Limits &limits, const QString &shown)
{
    switch (stop) {
    case TransformGuard::Stop::TimeLimit:
        return {QStringLiteral("Таблица стилей %1 обрабатывала выписку дольше %2 с и была остановлена: выписка "
                               "слишком велика для этой таблицы стилей, или таблица стилей зациклилась.")
                    .arg(shown)
                    .arg((limits.timeMs + 999) / 1000),
                {}};
    case TransformGuard::Stop::MemoryLimit:
        return {QStringLiteral("Таблица стилей %1 заняла больше %2 МБ памяти и была остановлена: выписка "
                               "слишком велика для этой таблицы стилей, или таблица стилей работает неправильно.")
                    .arg(shown, megabytes(limits.memoryBytes)),
                {}};
    case TransformGuard::Stop::NotWanted:
    case TransformGuard::Stop::None:
        break;
    }
    return {QStringLiteral("Показ выписки отменён"), {}};
}

// Why the transform gave no result: the first error libxslt reported fails
// it, whatever came before or after; else the stylesheet stopped itself.
RenderProblem failureProblem(const RenderSession &session, const QString &shown, bool stopped)
{
    if (const std::optional<XmlErrorLog::Entry> error = session.log().firstRuntimeError()) {
        return StylesheetCompiler::stylesheetError(
            session.mainStylesheet(), error,
            QStringLiteral("обработка выписки прервана. Таблица стилей не подходит к этой выписке или написана с "
                           "ошибкой."));
    }
    const QStringList messages = session.log().messages();
    // A terminating xsl:message leaves its text in the log before the transform stops, so the last
    // message is taken as the reason.
    if (stopped) {
        return {QStringLiteral("Таблица стилей %1 остановила обработку: %2")
                    .arg(shown, messages.isEmpty() ? QStringLiteral("причина не указана") : messages.last()),
                {}};
    }
    return {QStringLiteral("Не удалось применить таблицу стилей %1").arg(shown), {}};
}

// At the top of the page: what the stylesheet asked for and was not given.
void noteRefusedLoads(Output &output, const QStringList &refusals)
{
    QString intro = QStringLiteral("Таблица стилей запросила документы, которые ей читать нельзя; они не загружены, "
                                   "и страница может быть неполной:");
    if (!output.mimeType.startsWith("text/html")) {
        // A text result cannot carry markup, so the note becomes plain lines, set off from the
        // result by an empty one.
        QString text = intro + QLatin1Char('\n');
        for (const QString &refusal : refusals)
            text += QStringLiteral("— ") + refusal + QLatin1Char('\n');
        output.bytes.prepend((text + QLatin1Char('\n')).toUtf8());
        return;
    }
    QString html = QStringLiteral("<div class=\"norvalis-refused\" style=\"border:1px solid #b35900;"
                                  "background:#fff4e5;color:#000;padding:6px 10px;margin:0 0 8px;"
                                  "font:13px sans-serif\">")
                   + QString::fromUtf8(HtmlPage::escaped(intro)) + QStringLiteral("<ul style=\"margin:4px 0 0\">");
    // Refusals are text going into markup and have to be escaped one by one.
    for (const QString &refusal : refusals)
        html += QStringLiteral("<li>") + QString::fromUtf8(HtmlPage::escaped(refusal)) + QStringLiteral("</li>");
    HtmlPage::insertAtBodyStart(output.bytes, html + QStringLiteral("</ul></div>"));
}

} // namespace

RenderedPage XsltTransform::apply(const CompiledStylesheetCache::Stylesheet &stylesheet, _xmlDoc *extract,
                                  RenderSession &session, const QString &title, qsizetype sizeHint,
                                  const TransformGuard::Limits &limits, const std::function<bool()> &stillWanted,
                                  Memory memory)
{
    const bool freed = memory == Memory::Freed;
    const QString shown = ResourceAddress::forDisplay(session.mainStylesheet());
    // The deleter is picked at run time from the memory mode, hence the function pointer in the
    // type. The guard and the result are declared later and so are destroyed before the context
    // they depend on.
    TransformContext context(xsltNewTransformContext(stylesheet.get(), extract),
                             freed ? &xsltFreeTransformContext : &leaveContext);
    if (!context)
        return ErrorPage::make(title, {QStringLiteral("Не удалось применить таблицу стилей %1").arg(shown), {}});
    // The preferences, the error function and the template functions have to be in place before
    // the transform starts, since they take effect while it runs.
    xsltSetCtxtSecurityPrefs(XmlLibraries::securityPrefs(), context.get());
    xsltSetTransformErrorFunc(context.get(), &session, &RenderSession::collectMessage);
    if (ExtractTemplates::isBuiltIn(session.mainStylesheet()))
        TemplateFunctions::registerOn(context.get());

    // Lives until the end of the function because serialising the result counts against the same
    // limits.
    TransformGuard guard(context.get(), limits, stillWanted);
    // The nulls mean no parameters, no output file name and no profiling. libxslt works on the
    // context passed last and leaves it to the caller, so its state can still be read afterwards.
    ResultDoc result(xsltApplyStylesheetUser(stylesheet.get(), extract, nullptr, nullptr, nullptr, context.get()),
                     freed ? &xmlFreeDoc : &leaveDoc);
    const bool stopped = context->state == XSLT_STATE_STOPPED;

    // Checked before everything else: a run cut short by the guard may also lack a result or look
    // stopped, and would otherwise be blamed on the stylesheet.
    if (guard.stop() != TransformGuard::Stop::None)
        return ErrorPage::make(title, boundProblem(guard.stop(), limits, shown), session.log().messages());
    // A refused write or read gives an error page even if the transform delivered a result. Only
    // the first refusal is named.
    if (!session.refusedWrites().isEmpty()) {
        return ErrorPage::make(title,
                               {QStringLiteral("Таблица стилей %1 пыталась записать «%2»: запись запрещена, "
                                               "поэтому выписка не показана.")
                                    .arg(shown, session.refusedWrites().first()),
                                {}},
                               session.log().messages());
    }
    if (!session.refusedReads().isEmpty()) {
        return ErrorPage::make(title,
                               {QStringLiteral("Обработка остановлена: %1. Таблица стилей не может читать "
                                               "этот документ, поэтому выписка не показана.")
                                    .arg(session.refusedReads().first()),
                                {}},
                               session.log().messages());
    }
    // A stopped transform may still have left a partial result; it is dropped rather than shown.
    if (stopped || !result)
        return ErrorPage::make(title, failureProblem(session, shown, stopped), session.log().messages());

    std::optional<Output> output = serialised(result.get(), stylesheet.get(), sizeHint, guard);
    // The guard may have stepped in while the result was being written. That also leaves output
    // empty, so it has to be told apart from a plain write failure before the next check.
    if (guard.stop() != TransformGuard::Stop::None)
        return ErrorPage::make(title, boundProblem(guard.stop(), limits, shown), session.log().messages());
    if (!output) {
        return ErrorPage::make(title,
                               {QStringLiteral("Не удалось записать результат таблицы стилей %1").arg(shown), {}},
                               session.log().messages());
    }
    // Done after serialising, as the note is put into the finished bytes and the MIME type decides
    // its form.
    if (!session.refusedLoads().isEmpty())
        noteRefusedLoads(*output, session.refusedLoads());
    RenderedPage page;
    page.kind = RenderedPage::Kind::Transformed;
    page.html = std::move(output->bytes);
    page.mimeType = output->mimeType;
    return page;
}
