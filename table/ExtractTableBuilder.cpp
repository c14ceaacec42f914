/*
 * Turns paths into rows of the summary table. Folders are expanded into a sorted list of sources,
 * and each source is read as one XML file or as an archive of several. Both ways end in
 * addExtract, which rejects unsuitable data, parses the rest and hands the root element to the
 * mapping that accepts it. Problems with a source become error rows, so one bad file does not stop
 * the others; only the progress callback ends a build early.
 */
#include "table/ExtractTableBuilder.h"

#include "platform/archive/ZipXmlReader.h"
#include "platform/core/ExtractFile.h"
#include "platform/core/RegularFileReader.h"
#include "platform/core/StartTagScan.h"
#include "table/LegacyExtractMapping.h"
#include "table/ModernExtractMapping.h"
#include "table/XmlNode.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <libxml/parser.h>

#include <algorithm>
#include <memory>

namespace {

struct DocumentDeleter
{
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};
struct ContextDeleter
{
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};

QString parseError(const xmlError *error)
{
    if (!error || error->code == XML_ERR_OK)
        return QStringLiteral("файл не разбирается как XML");
    if (error->code == XML_ERR_NO_MEMORY)
        return QStringLiteral("не хватило памяти для разбора");
    // libxml2 ends its messages with a line break, which trimmed() takes off.
    const QString detail = QString::fromUtf8(error->message ? error->message : "").trimmed();
    return QStringLiteral("ошибка XML в строке %1: %2").arg(error->line).arg(detail);
}

void addZip(const ExtractTableBuilder::Source &source, SummaryTable &table)
{
    ZipXmlReader reader;
    reader.setMaxEntryBytes(ExtractTableBuilder::maxFileBytes);
    // Entries go into the table while the archive is being read, so those added before a failure
    // keep their rows beside the error. Returning true asks for the next entry even when this one
    // gave only an error row.
    const bool read = reader.read(source.path, [&](const ZipXmlReader::Item &item) {
        ExtractTableBuilder::addExtract(item.data, source.name + QLatin1Char('/') + item.path, table);
        return true;
    });
    if (!read) {
        table.addError(source.name, reader.errorString());
        return;
    }
    for (const QString &skipped : reader.skipped())
        table.addError(source.name, skipped);
    if (!reader.sawXml())
        table.addError(source.name, QStringLiteral("в архиве нет выписок (файлов XML)"));
}

} // namespace

ExtractTableBuilder::ExtractTableBuilder()
{
    // Sets up libxml2's global state before a parser context is made.
    xmlInitParser();
}

QVector<ExtractTableBuilder::Source> ExtractTableBuilder::sources(const QStringList &paths)
{
    QCollator collator;
    // Digits compare by value: "2.xml" comes before "10.xml".
    collator.setNumericMode(true);
    QVector<Source> result;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Whatever is not a folder is taken as it stands, with any extension or missing, so that
        // its problem shows when addFile reads it.
        if (!info.isDir()) {
            result.append({path, info.fileName()});
            continue;
        }
        // Names are taken from the folder's parent and so begin with the folder itself: for
        // "/data/in", the file "/data/in/7/a.xml" is named "in/7/a.xml".
        const QDir parent = info.absoluteDir();
        QStringList found;
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (ExtractFile::hasXmlExtension(file) || ExtractFile::hasZipExtension(file))
                found.append(file);
        }
        std::sort(found.begin(), found.end(),
                  [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        for (const QString &file : std::as_const(found))
            result.append({file, parent.relativeFilePath(file)});
    }
    return result;
}

bool ExtractTableBuilder::build(const QStringList &paths, SummaryTable &table)
{
    return build(sources(paths), table);
}

// Progress is reported after a source is finished, counted from 1. A false answer keeps the rows
// added so far and makes the result false, even after the last source.
bool ExtractTableBuilder::build(const QVector<Source> &sources, SummaryTable &table)
{
    for (int i = 0; i < sources.size(); ++i) {
        addFile(sources.at(i), table);
        table.flush();
        if (m_progress && !m_progress(i + 1, sources.size()))
            return false;
    }
    return true;
}

void ExtractTableBuilder::addFile(const Source &source, SummaryTable &table)
{
    // The extension alone decides between archive and single file, not the content.
    if (ExtractFile::hasZipExtension(source.path)) {
        addZip(source, table);
        return;
    }
    QString problem;
    const std::optional<QByteArray> data = RegularFileReader::readFile(source.path, maxFileBytes, &problem);
    if (!data) {
        table.addError(source.name, problem);
        return;
    }
    addExtract(*data, source.name, table);
}

void ExtractTableBuilder::addExtract(const QByteArray &data, const QString &name, SummaryTable &table)
{
    // Only white space (as trimmed() counts it), looked at in place: trimmed()
    // would copy a whole extract that ends in a line break.
    if (std::all_of(data.cbegin(), data.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); })) {
        table.addError(name, QStringLiteral("файл пуст"));
        return;
    }
    // libxml2 compares an element's attributes pairwise: an element of
    // hundreds of thousands would hold the table for minutes.
    if (!StartTagScan().feed(data.constData(), data.size())) {
        table.addError(name, QStringLiteral("у элемента больше %1 атрибутов: такой файл не может быть выпиской")
                                 .arg(StartTagScan::maxAttributes));
        return;
    }
    std::unique_ptr<xmlParserCtxt, ContextDeleter> context(xmlNewParserCtxt());
    if (!context) {
        table.addError(name, QStringLiteral("не хватило памяти для разбора"));
        return;
    }
    // No network, no external entities, no entity expansion: the file alone is read.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    // The parser takes the length as an int, so the size is capped at INT_MAX instead of
    // overflowing. With no encoding given, the parser finds it from the data. The nodes belong to
    // document, which must live until the mapping is done.
    std::unique_ptr<xmlDoc, DocumentDeleter> document(
        xmlCtxtReadMemory(context.get(), data.constData(), int(std::min<qint64>(data.size(), INT_MAX)),
                          nullptr, nullptr, options));
    // The error text belongs to the context, which therefore must still exist here.
    if (!document || !context->wellFormed) {
        table.addError(name, parseError(&context->lastError));
        return;
    }
    const XmlNode root(xmlDocGetRootElement(document.get()));
    if (!root) {
        table.addError(name, QStringLiteral("в файле нет корневого элемента"));
        return;
    }
    // Rows are counted before and after the mapping to notice a recognised extract that adds none:
    // 10 objects, 4 rights and 0 restrictions make 14, and 14 again afterwards gives an error row.
    // The error sheet is left out, as its rows are no content.
    const int before = table.rowCount(SummaryTable::Objects) + table.rowCount(SummaryTable::Rights)
        + table.rowCount(SummaryTable::Restrictions);
    // The modern mapping is asked first; the legacy one gets only what that declines.
    if (ModernExtractMapping::accepts(root)) {
        ModernExtractMapping::map(root, name, table);
    } else if (LegacyExtractMapping::accepts(root)) {
        LegacyExtractMapping::map(root, name, table);
    } else {
        table.addError(name, QStringLiteral("формат не распознан: корневой элемент «%1» не принадлежит выписке")
                                 .arg(root.name()));
        return;
    }
    const int after = table.rowCount(SummaryTable::Objects) + table.rowCount(SummaryTable::Rights)
        + table.rowCount(SummaryTable::Restrictions);
    if (after == before)
        table.addError(name, QStringLiteral("в выписке «%1» нет сведений об объектах и правах").arg(root.name()));
}
