/*
 * Turns a stylesheet address into a compiled stylesheet or a problem worded for the user. The main
 * file is loaded through the session's loader, parsed, and handed to libxslt to compile. Parts
 * that could not be loaded and errors met on the way are left in the session, as missing includes
 * and log entries. When compiling fails, the helpers read these to tell a file that could not be
 * had from one that is broken.
 */
#include "engine/render/StylesheetCompiler.h"

#include "engine/render/RenderSession.h"
#include "engine/render/ResourceAddress.h"
#include "engine/render/XsltDocumentLoader.h"

#include <libxslt/xsltInternals.h>

namespace {

// The braces fill Result by position, so this line depends on the order of its fields.
StylesheetCompiler::Result failure(const RenderProblem &problem, bool unavailable = false)
{
    return {nullptr, problem, unavailable};
}

QString lineNote(const std::optional<XmlErrorLog::Entry> &entry)
{
    return entry && entry->line > 0 ? QStringLiteral(", строка %1").arg(entry->line) : QString();
}

// Missing includes are looked at first: a part that could not be loaded can itself make
// compilation fail, and calling that a mistake in the stylesheet would mislead the user.
StylesheetCompiler::Result compileFailure(const QByteArray &address, const RenderSession &session)
{
    if (!session.missingIncludes().isEmpty()) {
        const RenderSession::MissingInclude &missing = session.missingIncludes().first();
        return failure(StylesheetCompiler::unavailableProblem(address, missing.reason, missing.address), true);
    }
    return failure(StylesheetCompiler::stylesheetError(
        address, session.log().firstError(),
        QStringLiteral("таблица стилей написана с ошибкой, и выписку с ней показать нельзя.")));
}

} // namespace

StylesheetCompiler::Result StylesheetCompiler::compile(const QByteArray &address, RenderSession &session)
{
    const LoadedResource main = session.loader().load(address, session.trace());
    if (!main.ok())
        return failure(unavailableProblem(address, main.error), true);

    xmlDocPtr doc = XsltDocumentLoader::parse(main.bytes, address.constData());
    if (!doc) {
        const std::optional<XmlErrorLog::Entry> error = session.log().firstError();
        return failure({QStringLiteral("Таблица стилей %1 не является корректным XML%2: файл таблицы стилей "
                                       "повреждён, и выписку с ней показать нельзя.")
                            .arg(ResourceAddress::forDisplay(address), lineNote(error)),
                        error ? error->message : QString()});
    }
    // On success the stylesheet owns the document; on failure it is still ours.
    xsltStylesheetPtr stylesheet = xsltParseStylesheetDoc(doc);
    if (!stylesheet) {
        xmlFreeDoc(doc);
        return compileFailure(address, session);
    }
    // libxslt can hand back a stylesheet and still have counted errors in it. Freeing the
    // stylesheet frees its document too, so xmlFreeDoc must not be called here.
    if (stylesheet->errors > 0) {
        xsltFreeStylesheet(stylesheet);
        return compileFailure(address, session);
    }
    return {CompiledStylesheetCache::adopt(stylesheet), {}, false};
}

RenderProblem StylesheetCompiler::unavailableProblem(const QByteArray &address, const QString &reason,
                                                     const QByteArray &part)
{
    const QString shown = ResourceAddress::forDisplay(address);
    const QString what =
        part.isEmpty() ? QStringLiteral("таблицу стилей %1").arg(shown)
                       : QStringLiteral("%1 — часть таблицы стилей %2").arg(ResourceAddress::forDisplay(part), shown);
    // The advice follows the address that failed: a local stylesheet with a remote part that
    // cannot be fetched gets the advice about the network.
    if (ResourceAddress::isRemote(part.isEmpty() ? address : part)) {
        return {QStringLiteral("Не удалось загрузить %1. Проверьте подключение к сети и откройте выписку ещё раз: "
                               "загруженную таблицу стилей программа сохранит, и дальше выписки с ней будут "
                               "открываться и без сети.")
                    .arg(what),
                reason};
    }
    return {QStringLiteral("Не удалось прочитать %1. Проверьте, что файл на месте и доступен для чтения.").arg(what),
            reason};
}

RenderProblem StylesheetCompiler::stylesheetError(const QByteArray &address,
                                                  const std::optional<XmlErrorLog::Entry> &error,
                                                  const QString &consequence)
{
    // libxslt names the file where the error is: the main stylesheet or one of its parts.
    const QString file = error && !error->file.isEmpty() ? ResourceAddress::forDisplay(error->file.toUtf8())
                                                         : ResourceAddress::forDisplay(address);
    return {QStringLiteral("Ошибка в таблице стилей %1%2: %3").arg(file, lineNote(error), consequence),
            error ? error->text() : QString()};
}
