#include "engine/render/ExtractDocument.h"

#include "core/RegularFileReader.h"
#include "engine/render/EntityExpansion.h"
#include "engine/render/KeptToExit.h"
#include "core/StartTagScan.h"
#include "engine/render/TransformGuard.h"
#include "engine/render/XmlErrorLog.h"

#include <QFileInfo>
#include <QUrl>

#include <libxml/SAX2.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

const qint64 headBytes = 4096;
// Short texts (most of an extract's: numbers, codes, coordinates) are kept in
// their nodes, without an allocation each; nothing changes the parsed tree.
const int extractParseOptions = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_COMPACT;
// A file that declares its own entities is read again with them substituted
// and without the huge-document option, so that libxml2's guard against
// exponential entity expansion stays on; the stylesheet then never meets an
// entity reference it would expand without limit.
const int entityParseOptions = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_COMPACT;
// Real extracts nest a few dozen levels; the tree page and the transform
// recurse once per level, so a much deeper file is refused.
const int maxNestingDepth = 1000;

// Feeds libxml2 from the file, stopping at the size limit and when the
// parse runs past its bounds.
struct FileFeed
{
    RegularFileReader *file = nullptr;
    TransformGuard *guard = nullptr;
    EntityExpansion entities;
    StartTagScan startTags;
    qint64 bytesRead = 0;
    bool tooBig = false;
    bool tooManyAttributes = false;
    bool tooDeep = false;
    bool failed = false;
};

// The feed of the parse running on this thread, for the parser's callbacks.
thread_local FileFeed *currentFeed = nullptr;

int readChunk(void *context, char *buffer, int length)
{
    auto *feed = static_cast<FileFeed *>(context);
    // The parser cannot be stopped from inside a read (libxml2 frees the
    // input it is reading into): the input ends instead.
    if (!feed->guard->withinBounds())
        return -1;
    const qint64 count = feed->file->read(buffer, length);
    if (count < 0) {
        feed->failed = true;
        return -1;
    }
    feed->bytesRead += count;
    if (feed->bytesRead > ExtractDocument::maxFileBytes) {
        feed->tooBig = true;
        return -1;
    }
    if (!feed->startTags.feed(buffer, count)) {
        feed->tooManyAttributes = true;
        return -1;
    }
    return int(count);
}

int keepOpen(void *)
{
    return 0;
}

bool isParameterEntity(int type)
{
    return type == XML_INTERNAL_PARAMETER_ENTITY || type == XML_EXTERNAL_PARAMETER_ENTITY;
}

// External entities are never loaded: each is declared as if its text were
// its own reference, so "&x;" stays in the document as it was written. An
// entity that would expand to far more text than any extract holds stops the
// parse.
void declareEntity(void *context, const xmlChar *name, int type, const xmlChar *publicId, const xmlChar *systemId,
                   xmlChar *content)
{
    FileFeed *feed = currentFeed;
    if (feed && content
        && !feed->entities.declare(QByteArray(reinterpret_cast<const char *>(name)), isParameterEntity(type),
                                   QByteArray(reinterpret_cast<const char *>(content)))) {
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
        return;
    }
    if (type != XML_EXTERNAL_GENERAL_PARSED_ENTITY) {
        xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
        return;
    }
    QByteArray asWritten = "&#38;" + QByteArray(reinterpret_cast<const char *>(name)) + ';';
    xmlSAX2EntityDecl(context, name, XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr,
                      reinterpret_cast<xmlChar *>(asWritten.data()));
}

// The parser's stack of open elements is the nesting depth: a file nested too
// deep stops at its first element past the bound, not after its whole tree.
void startElementWithinDepth(void *context, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri,
                             int namespaceCount, const xmlChar **namespaces, int attributeCount, int defaultedCount,
                             const xmlChar **attributes)
{
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                          attributes);
    auto *parser = static_cast<xmlParserCtxtPtr>(context);
    if (parser->nodeNr > maxNestingDepth && currentFeed) {
        currentFeed->tooDeep = true;
        xmlStopParser(parser);
    }
}

const QString damagedAdvice = QStringLiteral("Это не выписка, или файл повреждён: получите выписку заново.");

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', bytes < 10 * 1024 * 1024 ? 1 : 0);
}

// A parsed file takes several times its size: one that would take more than
// the bound even at this rate is refused before it is read.
const qint64 leastParseBytesPerFileByte = 3;

const QString memoryLimitAdvice =
    QStringLiteral("Предел задаёт ключ MaxMemoryMB раздела [Render] файла настроек или переменная окружения "
                   "NORVALIS_MAX_MEMORY_MB (в мегабайтах); без них это половина оперативной памяти компьютера.");

QString tooBigForMemoryText(qint64 size, qint64 limit)
{
    return QStringLiteral("Выписка слишком велика для памяти этого компьютера: чтобы показать файл в %1 МБ, нужно "
                          "не меньше %2 МБ памяти, а на показ выписки отведено %3 МБ. %4")
        .arg(megabytes(size))
        .arg(megabytes(size * leastParseBytesPerFileByte))
        .arg(limit >> 20)
        .arg(memoryLimitAdvice);
}

QString tooBigText(qint64 size)
{
    return QStringLiteral("Файл слишком велик (%1 МБ): выписки больше %2 МБ не открываются")
        .arg(megabytes(size))
        .arg(ExtractDocument::maxFileBytes / (1024 * 1024));
}

bool startsWithUnicodeMark(const QByteArray &head)
{
    return head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.startsWith(QByteArray("\0<", 2))
           || head.startsWith(QByteArray("<\0", 2));
}

// What the first bytes say against the file being XML; empty when nothing does.
QString headProblem(const QByteArray &head)
{
    if (head.startsWith("PK\x03\x04"))
        return QStringLiteral("Файл — ZIP-архив, а не XML. Распакуйте архив и откройте XML-файл из него");
    if (head.startsWith("%PDF"))
        return QStringLiteral("Файл — документ PDF, а не XML. Откройте его программой для просмотра PDF.");
    if (startsWithUnicodeMark(head))
        return {};
    if (head.contains('\0'))
        return QStringLiteral("Файл не является XML: в нём двоичные данные. ") + damagedAdvice;
    QByteArray text = head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head;
    text = text.trimmed();
    if (!text.isEmpty() && !text.startsWith('<'))
        return QStringLiteral("Файл не является XML: он должен начинаться с «<». ") + damagedAdvice;
    return {};
}

RenderProblem openProblem(const RegularFileReader &file)
{
    const QString path = file.fileName();
    switch (file.problem()) {
    case RegularFileReader::Problem::NotFound:
        return {QStringLiteral("Файл не найден: %1. Возможно, его переместили, переименовали или удалили.").arg(path),
                {}};
    case RegularFileReader::Problem::NoPermission:
        return {QStringLiteral("Нет прав на чтение файла: %1. Попросите владельца файла или администратора "
                               "открыть вам доступ к нему.")
                    .arg(path),
                file.errorString()};
    case RegularFileReader::Problem::Folder:
        return {QStringLiteral("%1 — папка, а не файл выписки. Выберите файл выписки в этой папке.").arg(path), {}};
    case RegularFileReader::Problem::NotRegularFile:
        return {QStringLiteral("Выписка не открывается: %1. Выписка — это обычный файл; выберите его.")
                    .arg(file.problemText()),
                {}};
    default:
        return {
            QStringLiteral("Не удалось открыть файл %1. Проверьте, доступен ли он, и откройте его ещё раз.").arg(path),
            file.errorString()};
    }
}

RenderProblem readProblem(const RegularFileReader &file)
{
    return {QStringLiteral("Не удалось прочитать файл %1. Проверьте, доступен ли он, и откройте его ещё раз.")
                .arg(file.fileName()),
            file.errorString()};
}

RenderProblem malformedProblem(const XmlErrorLog &log)
{
    const std::optional<XmlErrorLog::Entry> error = log.firstError();
    const QString where = error && error->line > 0 ? QStringLiteral(" (строка %1)").arg(error->line) : QString();
    return {QStringLiteral("Файл не является корректным XML%1: он повреждён или это не выписка. "
                           "Получите выписку заново.")
                .arg(where),
            error ? error->message : QString()};
}

RenderProblem entityProblem(const QByteArray &entity)
{
    return {QStringLiteral("Файл не открыт: его сущность «%1» разворачивается в текст больше %2 МБ. В выписках "
                           "такого не бывает; так устроены файлы, которые должны занять всю память компьютера.")
                .arg(QString::fromUtf8(entity))
                .arg(EntityExpansion::maxExpandedBytes / (1024 * 1024)),
            {}};
}

RenderProblem boundProblem(TransformGuard::Stop stop, const TransformGuard::Limits &limits)
{
    switch (stop) {
    case TransformGuard::Stop::TimeLimit:
        return {QStringLiteral("Файл читался дольше %1 с, и чтение остановлено: так долго не читается ни одна "
                               "выписка. Вероятно, файл повреждён или составлен так, чтобы занять компьютер.")
                    .arg((limits.timeMs + 999) / 1000),
                {}};
    case TransformGuard::Stop::MemoryLimit:
        return {QStringLiteral("Чтение файла заняло больше %1 МБ памяти и остановлено: выписка слишком велика для "
                               "памяти, отведённой на её показ, или файл повреждён либо составлен так, чтобы занять "
                               "всю память компьютера. %2")
                    .arg((limits.memoryBytes + (1 << 20) - 1) >> 20)
                    .arg(memoryLimitAdvice),
                {}};
    case TransformGuard::Stop::NotWanted:
    case TransformGuard::Stop::None:
        break;
    }
    return {QStringLiteral("Показ выписки отменён"), {}};
}

QString tooDeepText()
{
    return QStringLiteral("Элементы вложены глубже %1 уровней: такой файл не может быть выпиской").arg(maxNestingDepth);
}

bool declaresEntities(xmlDocPtr doc)
{
    return doc->intSubset && doc->intSubset->entities
           && xmlHashSize(static_cast<xmlHashTablePtr>(doc->intSubset->entities)) > 0;
}

// The deepest element nesting, walked without recursion; stops counting past `limit`.
int nestingDepth(xmlDocPtr doc, int limit)
{
    int depth = 0;
    int deepest = 0;
    xmlNodePtr node = xmlDocGetRootElement(doc);
    while (node && deepest <= limit) {
        if (node->type == XML_ELEMENT_NODE)
            deepest = qMax(deepest, depth + 1);
        if (node->children && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            ++depth;
            continue;
        }
        while (node && !node->next && depth > 0) {
            node = node->parent;
            --depth;
        }
        node = node && depth > 0 ? node->next : nullptr;
    }
    return deepest;
}

} // namespace

ExtractDocument::ExtractDocument() : m_doc(nullptr, xmlFreeDoc) {}

ExtractDocument ExtractDocument::failed(const RenderProblem &problem)
{
    ExtractDocument document;
    document.m_problem = problem;
    return document;
}

ExtractDocument ExtractDocument::load(const QString &path, const XmlErrorLog &log, const ParseBounds &bounds)
{
    // Regular files only: a FIFO or a device would block the render for good.
    RegularFileReader file(path);
    if (!file.open())
        return failed(openProblem(file));
    const qint64 size = file.size();
    if (size == 0)
        return failed(QStringLiteral("Файл пуст: %1. Вероятно, он был загружен или скопирован не полностью: "
                                     "получите выписку заново.")
                          .arg(path));
    if (size > maxFileBytes)
        return failed(tooBigText(size));
    if (const QString problem = headProblem(file.read(headBytes)); !problem.isEmpty())
        return failed(problem);
    if (!file.seek(0))
        return failed(readProblem(file));

    if (bounds.maxMemoryBytes > 0 && size * leastParseBytesPerFileByte > bounds.maxMemoryBytes)
        return failed(tooBigForMemoryText(size, bounds.maxMemoryBytes));
    TransformGuard guard(nullptr, bounds.limitsFor(size), bounds.stillWanted);
    ExtractDocument document = parse(file, extractParseOptions, log, guard);
    if (!document.isLoaded() || !declaresEntities(document.doc()) || !file.seek(0))
        return document;
    document = parse(file, entityParseOptions, log, guard);
    // The text of substituted entities is parsed apart, below its own root:
    // only the whole tree tells the depth.
    if (document.isLoaded() && nestingDepth(document.doc(), maxNestingDepth) > maxNestingDepth)
        return failed(tooDeepText());
    return document;
}

ExtractDocument ExtractDocument::loadHead(const QString &path, const XmlErrorLog &log, const ParseBounds &bounds,
                                          qint64 bytes)
{
    RegularFileReader file(path);
    if (!file.open())
        return failed(openProblem(file));
    const qint64 size = file.size();
    if (size <= bytes || size > maxFileBytes)
        return load(path, log, bounds);
    if (const QString problem = headProblem(file.read(headBytes)); !problem.isEmpty())
        return failed(problem);
    if (!file.seek(0))
        return failed(readProblem(file));
    TransformGuard guard(nullptr, bounds.limitsFor(bytes), bounds.stillWanted);
    ExtractDocument document = parseHead(file, bytes, guard);
    // A file that declares entities is read whole, where its entities' text is
    // parsed and measured; its beginning alone is not shown.
    if (document.isLoaded() && declaresEntities(document.doc()))
        return failed(QString());
    return document;
}

// The push parser stops where it is told to and keeps the tree it has built,
// and it says whether what it read so far was well-formed.
ExtractDocument ExtractDocument::parseHead(RegularFileReader &file, qint64 bytes, TransformGuard &guard)
{
    FileFeed feed;
    feed.file = &file;
    feed.guard = &guard;
    const QByteArray url = QUrl::fromLocalFile(QFileInfo(file.fileName()).absoluteFilePath()).toEncoded();
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, url.constData());
    if (!context)
        return failed(QStringLiteral("Недостаточно памяти, чтобы прочитать файл %1").arg(file.fileName()));
    context->sax->entityDecl = declareEntity;
    context->sax->startElementNs = startElementWithinDepth;
    xmlCtxtUseOptions(context, extractParseOptions);
    currentFeed = &feed;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    bool wellFormed = true;
    while (feed.bytesRead < bytes && wellFormed) {
        const int count = readChunk(&feed, chunk.data(), int(qMin<qint64>(chunk.size(), bytes - feed.bytesRead)));
        if (count <= 0)
            break;
        wellFormed = xmlParseChunk(context, chunk.constData(), count, 0) == 0 && context->wellFormed;
    }
    currentFeed = nullptr;
    ExtractDocument document;
    if (wellFormed && feed.bytesRead >= bytes && guard.stop() == TransformGuard::Stop::None
        && feed.entities.tooLarge().isEmpty() && !feed.tooDeep) {
        document.m_doc.reset(context->myDoc);
        context->myDoc = nullptr;
        document.m_fileSize = feed.bytesRead;
        document.m_partial = true;
    }
    if (context->myDoc)
        xmlFreeDoc(context->myDoc);
    context->myDoc = nullptr;
    xmlFreeParserCtxt(context);
    return document;
}

ExtractDocument ExtractDocument::parse(RegularFileReader &file, int options, const XmlErrorLog &log,
                                       TransformGuard &guard)
{
    FileFeed feed;
    feed.file = &file;
    feed.guard = &guard;
    const QByteArray url = QUrl::fromLocalFile(QFileInfo(file.fileName()).absoluteFilePath()).toEncoded();
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return failed(QStringLiteral("Недостаточно памяти, чтобы прочитать файл %1").arg(file.fileName()));
    context->sax->entityDecl = declareEntity;
    context->sax->startElementNs = startElementWithinDepth;
    currentFeed = &feed;
    xmlDocPtr doc = xmlCtxtReadIO(context, readChunk, keepOpen, &feed, url.constData(), nullptr, options);
    currentFeed = nullptr;
    xmlFreeParserCtxt(context);
    ExtractDocument document;
    document.m_doc.reset(doc);
    document.m_fileSize = feed.bytesRead;
    // A stopped parser hands over what it had read as if the file ended there.
    if (doc && guard.stop() == TransformGuard::Stop::None && feed.entities.tooLarge().isEmpty()
        && !feed.tooManyAttributes && !feed.tooDeep) {
        return document;
    }
    document.m_doc.reset();
    if (feed.tooDeep)
        return failed(tooDeepText());
    if (feed.tooManyAttributes) {
        return failed(QStringLiteral("У элемента в файле больше %1 атрибутов: такой файл не может быть выпиской")
                          .arg(StartTagScan::maxAttributes));
    }
    if (!feed.entities.tooLarge().isEmpty())
        return failed(entityProblem(feed.entities.tooLarge()));
    if (guard.stop() != TransformGuard::Stop::None)
        return failed(boundProblem(guard.stop(), guard.limits()));
    if (feed.tooBig)
        return failed(tooBigText(feed.bytesRead));
    if (feed.failed)
        return failed(readProblem(file));
    return failed(malformedProblem(log));
}

void ExtractDocument::leaveToExit()
{
    KeptToExit::keep(m_doc.release());
}
