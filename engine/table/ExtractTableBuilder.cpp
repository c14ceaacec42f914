/*
 * Turns a list of paths into table rows. Each source is read as a ZIP or as a plain file, its
 * bytes are checked and parsed by libxml2, and the root element decides which mapping writes the
 * rows. A failure along the way becomes an error row under the source's name and the loop goes on
 * to the next source; only the progress callback ends it early. Entries of an archive are handed
 * to addExtract as well, so packed and loose extracts pass the same checks. The helpers share no
 * state but the table they are given.
 */
#include "engine/table/ExtractTableBuilder.h"

#include "engine/archive/ZipXmlReader.h"
#include "core/ExtractFile.h"
#include "core/ExtractSources.h"
#include "core/RegularFileReader.h"
#include "core/StartTagScan.h"
#include "engine/table/LegacyExtractMapping.h"
#include "engine/table/ModernExtractMapping.h"
#include "engine/table/XmlNode.h"

#include <QDir>
#include <QFileInfo>

#include <libxml/parser.h>

#include <algorithm>
#include <memory>

namespace {

struct DocumentDeleter
{
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};
// xmlFreeParserCtxt leaves the parsed document alone, so context and document each need a deleter
// of their own.
struct ContextDeleter
{
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};

const QString kNotRead = QStringLiteral("Файл не прочитан: ");

// What went wrong, in words a user of the table reads; libxml2's own words follow.
QString xmlProblem(int code)
{
    switch (code) {
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_DOCUMENT_START:
        return QStringLiteral("в начале файла нет XML");
    case XML_ERR_DOCUMENT_END:
        return QStringLiteral("после корневого элемента есть лишнее содержимое");
    case XML_ERR_TAG_NAME_MISMATCH:
        return QStringLiteral("закрывающий тег не совпадает с открывающим");
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_GT_REQUIRED:
    case XML_ERR_LTSLASH_REQUIRED:
        return QStringLiteral("файл обрывается, элемент не закрыт");
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_ENCODING:
        return QStringLiteral("недопустимый символ или неверная кодировка");
    case XML_ERR_UNSUPPORTED_ENCODING:
        return QStringLiteral("кодировка файла не поддерживается");
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        return QStringLiteral("ссылка на неизвестную сущность");
    case XML_ERR_ATTRIBUTE_REDEFINED:
        return QStringLiteral("атрибут повторяется у одного элемента");
    default:
        return QStringLiteral("ошибка разбора");
    }
}

// The parser goes on after the first error of a file and keeps the last one;
// the first tells what is wrong (a crossed tag, not the end it leads to).
struct FirstError
{
    int code = XML_ERR_OK;
    int line = 0;
    QString message;
};

// libxml2 passes the context's userData as data, and xmlNewParserCtxt points that at the context
// itself; the FirstError of the running parse hangs on its _private field. Warnings rank below
// XML_ERR_ERROR and are dropped, so that a harmless remark cannot take the place of the real
// error.
void keepFirstError(void *data, xmlError *error)
{
    auto *context = static_cast<xmlParserCtxt *>(data);
    auto *first = context ? static_cast<FirstError *>(context->_private) : nullptr;
    if (!first || !error || first->code != XML_ERR_OK || error->level < XML_ERR_ERROR)
        return;
    first->code = error->code;
    first->line = error->line;
    // The text is copied because libxml2 owns the error and reuses it for the next one.
    first->message = QString::fromUtf8(error->message ? error->message : "");
}

QString parseError(const FirstError &error)
{
    if (error.code == XML_ERR_OK)
        return QStringLiteral("Файл не является корректным XML.");
    if (error.code == XML_ERR_NO_MEMORY)
        return QStringLiteral("Не хватило памяти для разбора файла.");
    QString text = QStringLiteral("Файл не является корректным XML: ");
    if (error.line > 0)
        text += QStringLiteral("в строке %1 ").arg(error.line);
    text += xmlProblem(error.code);
    const QString detail = error.message.simplified();
    if (!detail.isEmpty())
        text += QStringLiteral(" (libxml2: %1)").arg(detail);
    return text + QLatin1Char('.');
}

// A reason from the layers below, often a phrase ("файл … не найден"), as a
// sentence; one that starts with a name ("/path — папка", "«a.xml» зашифрован")
// gets lead before it.
QString sentence(const QString &reason, const QString &lead)
{
    QString text = reason.trimmed();
    if (text.isEmpty())
        return lead + QStringLiteral("причина неизвестна.");
    if (!text.at(0).isLetter())
        text.prepend(lead);
    text[0] = text.at(0).toUpper();
    const QChar last = text.back();
    // A reason that already ends in a full stop, "!", "?" or an ellipsis (U+2026) keeps its own
    // mark and gets no second one.
    if (last != QLatin1Char('.') && last != QLatin1Char('!') && last != QLatin1Char('?') && last != QChar(0x2026))
        text += QLatin1Char('.');
    return text;
}

void addZip(const ExtractTableBuilder::Source &source, SummaryTable &table)
{
    ZipXmlReader reader;
    reader.setMaxEntryBytes(ExtractTableBuilder::maxFileBytes);
    const bool read = reader.read(source.path, [&](const ZipXmlReader::Item &item) {
        // Entry "a.xml" of the source "d.zip" is named "d.zip/a.xml". A bad entry gets its error
        // row inside addExtract, and the callback returns true all the same.
        ExtractTableBuilder::addExtract(item.data, source.name + QLatin1Char('/') + item.path, table);
        return true;
    });
    if (!read) {
        // Rows of entries handed over before the failure are already in the table and stay there
        // beside this error.
        table.addError(source.name, sentence(reader.errorString(), kNotRead));
        return;
    }
    for (const QString &skipped : reader.skipped())
        table.addError(source.name, sentence(skipped, QStringLiteral("Файл архива пропущен: ")));
    if (!reader.sawXml())
        table.addError(source.name, QStringLiteral("В архиве нет выписок (файлов XML)."));
}

} // namespace

ExtractTableBuilder::ExtractTableBuilder()
{
    // libxml2 wants its global state set up before several threads use it; calling this again does
    // no harm.
    xmlInitParser();
}

QVector<ExtractTableBuilder::Source> ExtractTableBuilder::sources(const QStringList &paths)
{
    return ExtractSources::expand(paths);
}

bool ExtractTableBuilder::build(const QStringList &paths, SummaryTable &table)
{
    return build(sources(paths), table);
}

bool ExtractTableBuilder::build(const QVector<Source> &sources, SummaryTable &table)
{
    for (int i = 0; i < sources.size(); ++i) {
        addFile(sources.at(i), table);
        table.flush();
        // The count starts at 1, so the last call gets done equal to total. A callback that
        // returns false even then makes build return false, though every source has been read. An
        // empty list gives true without a call.
        if (m_progress && !m_progress(i + 1, sources.size()))
            return false;
    }
    return true;
}

void ExtractTableBuilder::addFile(const Source &source, SummaryTable &table)
{
    if (ExtractFile::hasZipExtension(source.path)) {
        addZip(source, table);
        return;
    }
    QString problem;
    const std::optional<QByteArray> data = RegularFileReader::readFile(source.path, maxFileBytes, &problem);
    if (!data) {
        table.addError(source.name, sentence(problem, kNotRead));
        return;
    }
    addExtract(*data, source.name, table);
}

// std::all_of holds for an empty range, so zero bytes and white space alone get the same error.
// The checks run from cheap to costly, and each one that fails adds a single error row and
// returns.
void ExtractTableBuilder::addExtract(const QByteArray &data, const QString &name, SummaryTable &table)
{
    // Only white space (as trimmed() counts it), looked at in place: trimmed()
    // would copy a whole extract that ends in a line break.
    if (std::all_of(data.cbegin(), data.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); })) {
        table.addError(name, QStringLiteral("Файл пуст."));
        return;
    }
    // libxml2 compares an element's attributes pairwise: an element of
    // hundreds of thousands would hold the table for minutes.
    if (!StartTagScan().feed(data.constData(), data.size())) {
        table.addError(name, QStringLiteral("У элемента больше %1 атрибутов: такой файл не может быть выпиской.")
                                 .arg(StartTagScan::maxAttributes));
        return;
    }
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
    if (!context) {
        table.addError(name, QStringLiteral("Не хватило памяти для разбора файла."));
        return;
    }
    FirstError firstError;
    context->_private = &firstError;
    context->sax->serror = keepFirstError;
    // No network, no external entities, no entity expansion: the file alone is read.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    // libxml2 takes the size as an int. The limit of maxFileBytes is 268,435,456, far below
    // INT_MAX, so the cap matters only to a caller that passes larger data directly.
    std::unique_ptr<xmlDoc, DocumentDeleter> document(xmlCtxtReadMemory(
        context.get(), data.constData(), int(std::min<qint64>(data.size(), INT_MAX)), nullptr, nullptr, options));
    if (!document || !context->wellFormed) {
        // When the handler kept nothing, the context's last error is put through the same filter.
        // If that keeps nothing either, parseError falls back to its general sentence.
        if (firstError.code == XML_ERR_OK && context->lastError.code != XML_ERR_OK)
            keepFirstError(context.get(), &context->lastError);
        table.addError(name, parseError(firstError));
        return;
    }
    const XmlNode root(xmlDocGetRootElement(document.get()));
    if (!root) {
        table.addError(name, QStringLiteral("В файле нет корневого элемента."));
        return;
    }
    // The table may already hold rows of earlier files, so only the difference counts: 9 before
    // and 9 after means that this extract gave nothing. The errors sheet is left out of the sum,
    // as an error row is no data.
    const int before = table.rowCount(SummaryTable::Objects) + table.rowCount(SummaryTable::Rights)
                       + table.rowCount(SummaryTable::Restrictions);
    if (ModernExtractMapping::accepts(root)) {
        ModernExtractMapping::map(root, name, table);
    } else if (LegacyExtractMapping::accepts(root)) {
        LegacyExtractMapping::map(root, name, table);
    } else {
        table.addError(
            name,
            QStringLiteral("Формат не распознан: корневой элемент «%1» не принадлежит выписке.").arg(root.name()));
        return;
    }
    const int after = table.rowCount(SummaryTable::Objects) + table.rowCount(SummaryTable::Rights)
                      + table.rowCount(SummaryTable::Restrictions);
    if (after == before)
        table.addError(name, QStringLiteral("В выписке «%1» нет сведений об объектах и правах.").arg(root.name()));
}
