/*
 * Applies a compiled stylesheet to an extract and turns the outcome into a RenderedPage, or into
 * an error page when something went wrong. apply() runs libxslt with the session receiving its
 * messages, then tests for refused writes, refused reads, and a stop or missing result, and only
 * then serialises the tree. The helpers choose the error sentence from the messages and write the
 * result as the stylesheet's output settings ask.
 */
#include "platform/browser/XsltTransform.h"

#include "platform/browser/ErrorPage.h"
#include "platform/browser/RenderSession.h"
#include "platform/browser/ResourceAddress.h"
#include "platform/browser/XmlLibraries.h"

#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QRegularExpression>

#include <memory>
#include <optional>

namespace {

using TransformContext = std::unique_ptr<xsltTransformContext, decltype(&xsltFreeTransformContext)>;
using ResultDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

bool isContextLine(const QString &line)
{
    return line.startsWith(QLatin1String("runtime error")) || line.startsWith(QLatin1String("compilation error"));
}

// libxslt reports a runtime error as "runtime error: file … line N element …"
// followed by the message itself: "message (строка N)". Empty when no error
// was reported that way.
QString runtimeError(const QStringList &messages)
{
    for (qsizetype i = 0; i + 1 < messages.size(); ++i) {
        if (!isContextLine(messages[i]) || isContextLine(messages[i + 1]))
            continue;
        const QRegularExpressionMatch line = QRegularExpression(QStringLiteral("\\bline (\\d+)")).match(messages[i]);
        return line.hasMatch() ? QStringLiteral("%1 (строка %2)").arg(messages[i + 1], line.captured(1))
                               : messages[i + 1];
    }
    return {};
}

// What xsl:message terminate="yes" said last.
QString stopReason(const QStringList &messages)
{
    return messages.isEmpty() ? QStringLiteral("причина не указана") : messages.last();
}

// libxml2 takes a negative return as a write error, so returning length reports that all bytes
// were taken.
int appendToByteArray(void *context, const char *data, int length)
{
    static_cast<QByteArray *>(context)->append(data, length);
    return length;
}

struct Output {
    QByteArray bytes;
    QByteArray mimeType;
};

// The result as the stylesheet's xsl:output says, written straight into one
// buffer; nullopt if it cannot be serialised. An encoding libxml2 does not
// know is written as UTF-8, as xsltproc does.
std::optional<Output> serialised(xmlDocPtr result, xsltStylesheetPtr stylesheet, qsizetype sizeHint)
{
    const xmlChar *method = nullptr;
    const xmlChar *encoding = nullptr;
    // Takes the value from the first stylesheet in import order that sets it, so an importing
    // stylesheet overrides those it imports; the pointer stays null when none does.
    XSLT_GET_IMPORT_PTR(method, stylesheet, method)
    XSLT_GET_IMPORT_PTR(encoding, stylesheet, encoding)
    xmlCharEncodingHandlerPtr encoder =
        encoding ? xmlFindCharEncodingHandler(reinterpret_cast<const char *>(encoding)) : nullptr;
    if (encoder && xmlStrEqual(BAD_CAST encoder->name, BAD_CAST "UTF-8"))
        encoder = nullptr; // libxml2 writes UTF-8 as it is
    const bool isText = method && xmlStrEqual(method, BAD_CAST "text");

    Output output;
    // The charset has to name the encoding the bytes are written in: "Windows-1251" with an
    // encoder found gives "charset=windows-1251", and without an encoder it is utf-8.
    output.mimeType = (isText ? "text/plain; charset=" : "text/html; charset=")
                      + (encoder ? QByteArray(reinterpret_cast<const char *>(encoding)).toLower()
                                 : QByteArray("utf-8"));
    output.bytes.reserve(sizeHint);
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(appendToByteArray, nullptr, &output.bytes, encoder);
    if (!buffer)
        return std::nullopt;
    const bool written = xsltSaveResultTo(buffer, result, stylesheet) >= 0;
    // Closing flushes what is still buffered and frees the buffer, so it runs even after a failed
    // save; output.bytes is complete only afterwards.
    if (xmlOutputBufferClose(buffer) < 0 || !written)
        return std::nullopt;
    return output;
}

// A reported runtime error is preferred to the stop reason because it can name the message and its
// line; the general sentence is left for a failure with neither.
QString failureText(const QString &shown, const QStringList &messages, bool stopped)
{
    if (const QString error = runtimeError(messages); !error.isEmpty())
        return QStringLiteral("Ошибка в таблице стилей %1: %2").arg(shown, error);
    if (stopped)
        return QStringLiteral("Таблица стилей %1 остановила обработку: %2").arg(shown, stopReason(messages));
    return QStringLiteral("Не удалось применить таблицу стилей %1").arg(shown);
}

} // namespace

RenderedPage XsltTransform::apply(const CompiledStylesheetCache::Stylesheet &stylesheet, _xmlDoc *extract,
                                  RenderSession &session, const QString &title, qsizetype sizeHint)
{
    const QString shown = ResourceAddress::forDisplay(session.mainStylesheet());
    TransformContext context(xsltNewTransformContext(stylesheet.get(), extract), &xsltFreeTransformContext);
    if (!context)
        return ErrorPage::make(title, QStringLiteral("Не удалось применить таблицу стилей %1").arg(shown));
    // The preferences and the message receiver belong to this context and must be set before the
    // run, or they would not apply to it.
    xsltSetCtxtSecurityPrefs(XmlLibraries::securityPrefs(), context.get());
    xsltSetTransformErrorFunc(context.get(), &session, &RenderSession::collectMessage);

    ResultDoc result(xsltApplyStylesheetUser(stylesheet.get(), extract, nullptr, nullptr, nullptr, context.get()),
                     &xmlFreeDoc);
    // A stop by xsl:message can still leave a partial result tree, so a null test alone would let
    // that tree through as a page.
    const bool stopped = context->state == XSLT_STATE_STOPPED;
    const QStringList messages = session.log().messages();

    // Refusals are tested before the stop and the missing result because they name the cause more
    // exactly; only the first refusal is quoted.
    if (!session.refusedWrites().isEmpty()) {
        return ErrorPage::make(title,
                               QStringLiteral("Таблица стилей %1 пыталась записать «%2»: запись запрещена")
                                   .arg(shown, session.refusedWrites().first()),
                               messages);
    }
    if (!session.refusedReads().isEmpty()) {
        return ErrorPage::make(title, QStringLiteral("Обработка остановлена: %1").arg(session.refusedReads().first()),
                               messages);
    }
    if (stopped || !result)
        return ErrorPage::make(title, failureText(shown, messages, stopped), messages);

    std::optional<Output> output = serialised(result.get(), stylesheet.get(), sizeHint);
    if (!output) {
        return ErrorPage::make(title, QStringLiteral("Не удалось записать результат таблицы стилей %1").arg(shown),
                               messages);
    }
    RenderedPage page;
    page.kind = RenderedPage::Kind::Transformed;
    page.html = std::move(output->bytes);
    page.mimeType = output->mimeType;
    return page;
}
