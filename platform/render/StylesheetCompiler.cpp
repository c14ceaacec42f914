/*
 * Turns an address into a compiled stylesheet or an error text. The main file is read by the
 * session's loader, parsed into a document and handed to libxslt, whose requests for further parts
 * are served by XsltDocumentLoader. What goes wrong on the way is left in the session, as log
 * entries or missing includes, and the error text is built from those.
 */
#include "platform/render/StylesheetCompiler.h"

#include "platform/render/RenderSession.h"
#include "platform/render/ResourceAddress.h"
#include "platform/render/XsltDocumentLoader.h"

#include <libxslt/xsltInternals.h>

namespace {

StylesheetCompiler::Result failure(const QString &errorText)
{
    return {nullptr, errorText};
}

QString firstErrorOf(const XmlErrorLog &log)
{
    const std::optional<XmlErrorLog::Entry> error = log.firstError();
    if (!error)
        return QStringLiteral("неизвестная ошибка");
    return error->line > 0 ? QStringLiteral("%1 (строка %2)").arg(error->message).arg(error->line)
                           : error->message;
}

QString compileFailureText(const QByteArray &address, const RenderSession &session)
{
    const QString shown = ResourceAddress::forDisplay(address);
    // A part that could not be loaded is named ahead of any logged error, since the compile errors
    // that follow from it would hide the cause.
    if (!session.missingIncludes().isEmpty()) {
        const RenderSession::MissingInclude &missing = session.missingIncludes().first();
        // One call fills all three placeholders at once, so a percent sequence inside an address
        // is not taken for a placeholder.
        return QStringLiteral("Не удалось загрузить %1 — часть таблицы стилей %2: %3")
            .arg(ResourceAddress::forDisplay(missing.address), shown, missing.reason);
    }
    return QStringLiteral("Ошибка в таблице стилей %1: %2").arg(shown, firstErrorOf(session.log()));
}

} // namespace

StylesheetCompiler::Result StylesheetCompiler::compile(const QByteArray &address, RenderSession &session)
{
    const QString shown = ResourceAddress::forDisplay(address);
    const LoadedResource main = session.loader().load(address, session.trace());
    if (!main.ok())
        return failure(QStringLiteral("Не удалось загрузить таблицу стилей %1: %2").arg(shown, main.error));

    // The address becomes the document's URL; relative includes resolve against it, and
    // XsltDocumentLoader reads it to tell which part is asking.
    xmlDocPtr doc = XsltDocumentLoader::parse(main.bytes, address.constData());
    if (!doc) {
        return failure(QStringLiteral("Таблица стилей %1 не является корректным XML: %2")
                           .arg(shown, firstErrorOf(session.log())));
    }
    // On success the stylesheet owns the document; on failure it is still ours.
    xsltStylesheetPtr stylesheet = xsltParseStylesheetDoc(doc);
    if (!stylesheet) {
        xmlFreeDoc(doc);
        return failure(compileFailureText(address, session));
    }
    // A stylesheet can come back and still have errors counted in it. It owns the document by now,
    // so freeing it frees both, and another xmlFreeDoc would free the document twice.
    if (stylesheet->errors > 0) {
        xsltFreeStylesheet(stylesheet);
        return failure(compileFailureText(address, session));
    }
    return {CompiledStylesheetCache::adopt(stylesheet), {}};
}
