/*
 * Turns a parsed libxml2 tree into one HTML page, written straight into a byte array. The walk is
 * recursive and counts lines as it goes; content that is folded, or that comes once the line
 * budget is spent, is not written but queued. After the page's own lines the queue is worked off
 * in a loop, and writing one entry may add more at its end. The output pointer, depth, line count
 * and current piece are shared by the writing methods, so they have to be reset before each piece.
 * The tree must outlive the rendering, because queue entries point into it.
 */
#include "engine/render/XmlTreePage.h"

#include "engine/render/HtmlPage.h"

#include <QLocale>

#include <libxml/tree.h>

#include <cstring>
#include <limits>

namespace {

const char treeCss[] =
    ".xml{font-family:'DejaVu Sans Mono','Liberation Mono',monospace;font-size:13px;line-height:1.5;}"
    ".xml details>div,.xml .kids{padding-left:1.6em;border-left:1px dotted #c9cfd8;margin-left:.35em;}"
    ".xml summary{cursor:pointer;}"
    ".xml .more{display:block;font:inherit;font-style:italic;color:#1a4fa0;background:#eef3fb;"
    "border:1px dashed #9fb4d8;border-radius:3px;padding:2px 8px;margin:2px 0;cursor:pointer;text-align:left;}"
    ".xml .n{white-space:pre-wrap;word-break:break-word;}"
    ".t{color:#1a4fa0;}.a{color:#8a3c0f;}.v{color:#2d7d2d;}"
    ".x{color:#1d2330;white-space:pre-wrap;}.c{color:#7b8491;font-style:italic;white-space:pre-wrap;}"
    ".p{color:#7a3e9d;}.d{color:#7a3e9d;}.r{color:#b23a48;}"
    ".cd{color:#5a5a5a;background:#f4f4f0;white-space:pre-wrap;}";

// A page of millions of unfolded lines is slow to lay out and hard to find
// one's way in.
const qint64 largeFileBytes = 2 * 1024 * 1024;
// Depths 0 and 1 are unfolded: the root and its children. An element at depth 2 starts folded, and
// its content becomes a piece of depth 3, where 3 < 2 fails too, so elements inside that piece are
// folded again.
const int unfoldedLevelsOfLargeFile = 2;
// With the lines spent, up to 8 remaining shown siblings are still written in place; a ninth makes
// them a piece. A page or piece can therefore run somewhat past linesPerPiece, by a few lines at
// each open level.
const int kSiblingsFinishedPastTheLines = 8;

bool isBlank(const xmlChar *text)
{
    // A null text counts as blank, so callers need not check the content of a text node first.
    for (; text && *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// Only blank text nodes are left out, which drops the indentation of the source. A blank CDATA
// section or comment still counts as shown.
bool isShown(const xmlNode *node)
{
    return node->type != XML_TEXT_NODE || !isBlank(node->content);
}

// An element whose only content is one piece of text is shown on one line.
bool holdsOnlyText(const xmlNode *element)
{
    const xmlNode *shown = nullptr;
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (!isShown(child))
            continue;
        // A second shown child, or a single one of another type such as a comment or CDATA
        // section, sends the element to the folding form.
        if (shown || child->type != XML_TEXT_NODE)
            return false;
        shown = child;
    }
    return shown != nullptr;
}

// More than count nodes from node on are shown.
bool moreShownThan(const xmlNode *node, int count)
{
    // Stops as soon as the answer is known: for a count of 8, the ninth shown node brings it to
    // -1. A long sibling list is thus not walked to its end here.
    for (; node && count >= 0; node = node->next)
        count -= isShown(node) ? 1 : 0;
    return count < 0;
}

bool hasShownChildren(const xmlNode *element)
{
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (isShown(child))
            return true;
    }
    return false;
}

// Text without its leading and trailing white space.
QByteArray trimmed(const xmlChar *text)
{
    const char *start = reinterpret_cast<const char *>(text);
    const char *end = start + std::strlen(start);
    // strchr also finds the terminating zero of its list, so the bounds checks have to come first;
    // they also end both loops on text that is all white space.
    while (start < end && std::strchr(" \t\r\n", *start))
        ++start;
    while (end > start && std::strchr(" \t\r\n", end[-1]))
        --end;
    // Nothing is copied: the result points into the node's own content, is valid only as long as
    // the tree, and has no zero at its trimmed end, so its size must be used.
    return QByteArray::fromRawData(start, end - start);
}

} // namespace

XmlTreePage::XmlTreePage(QByteArray &out, int unfoldedLevels) : m_out(&out), m_unfoldedLevels(unfoldedLevels) {}

QByteArray XmlTreePage::render(const _xmlDoc *doc, const QString &title, qint64 sizeHint, const char *preludeCss,
                               const QByteArray &prelude, qint64 fileBytes)
{
    // The size of the whole file, not of the part in doc, decides about folding below, while the
    // buffer is still sized by sizeHint.
    if (fileBytes < 0)
        fileBytes = sizeHint;
    QByteArray out;
    // An estimate only, the array grows if it falls short. A hint of 1 MiB with no prelude
    // reserves 3 MiB and 8 KiB; the request is capped at 1 GiB.
    out.reserve(qsizetype(qMin<qint64>(sizeHint * 3 + prelude.size() + 8192, 1LL << 30)));
    HtmlPage::appendHead(out, title, (QByteArray(treeCss) + preludeCss).constData());
    out += prelude;
    out += "<div class=\"xml\">\n";
    XmlTreePage page(out, fileBytes > largeFileBytes ? unfoldedLevelsOfLargeFile : std::numeric_limits<int>::max());
    page.writePieces(doc);
    out += "</div>\n";
    HtmlPage::appendTail(out);
    return out;
}

// The page's own lines, then every piece that waits, in the order they were
// put aside: a piece's own pieces come after it.
void XmlTreePage::writePieces(const _xmlDoc *doc)
{
    writeDeclaration(doc);
    writeSiblings(doc->children);
    // A page on which nothing was folded or cut gets no container at all.
    if (m_pieces.isEmpty())
        return;
    QByteArray &page = *m_out;
    page += "<div id=\"nv-pieces\" hidden>";
    QByteArray markup;
    // The size is read again on each pass because writing a piece can append others. For the same
    // reason the entry is copied: an append may move the list's storage and leave a reference
    // dangling.
    for (int piece = 0; piece < m_pieces.size(); ++piece) {
        const Piece waiting = m_pieces.at(piece);
        markup.clear();
        m_out = &markup;
        m_depth = waiting.depth;
        // Each piece has a full line budget of its own, independent of the page and of the piece
        // that holds its place.
        m_lines = 0;
        m_currentPiece = piece;
        m_pieceElements = 0;
        writeSiblings(waiting.first, true);
        // Escaped text never holds '>', and no tag of ours ends in "--": the
        // comment ends where the piece does.
        page += "<!--" + QByteArray(1, waiting.kind) + ' ' + QByteArray::number(waiting.parent) + ' '
                + QByteArray::number(waiting.follows) + ' ' + QByteArray::number(m_pieceElements) + ':' + markup
                + "-->";
    }
    // markup is about to go out of scope, so the output pointer must go back to the page.
    m_out = &page;
    page += "</div>\n";
}

// first and the siblings after it, as many as the lines allow. Past them, a
// line stands for the rest, put aside as a run of pieces; at the top of a
// piece of a run, the run goes on with the next piece.
void XmlTreePage::writeSiblings(const _xmlNode *first, bool pieceTop)
{
    // Example: a root with 5000 text-only children in a small file. The declaration and the root
    // take 2 lines, 1998 children follow, and the other 3002 go to piece 0, an "f". That writes
    // 2000 and queues piece 1, a "c" with follows 0, for the last 1002.
    for (const xmlNode *node = first; node; node = node->next) {
        if (!isShown(node))
            continue;
        // A few siblings more end their element rather than a line saying so.
        if (m_lines >= linesPerPiece && moreShownThan(node, kSiblingsFinishedPastTheLines)) {
            // The page itself is treated like a "b": it belongs to no run, so what is left over
            // needs a line of its own in the markup.
            const char kind = m_currentPiece >= 0 ? m_pieces.at(m_currentPiece).kind : 'b';
            if (pieceTop && kind != 'b')
                deferPiece(node, m_depth, 'c');
            else
                writeFurtherSiblingsLine(node);
            return;
        }
        // Counted after the check above, so elements passed on to the next piece are not included.
        // Nested calls leave pieceTop false and do not count.
        if (pieceTop && node->type == XML_ELEMENT_NODE)
            ++m_pieceElements;
        writeNode(node);
    }
}

int XmlTreePage::deferPiece(const _xmlNode *first, int depth, char kind)
{
    // Reached only while a piece of kind "f" or "c" is being written, so m_currentPiece is a valid
    // index here. The parent is handed on unchanged along the run.
    if (kind == 'c') {
        // The run's next piece: its place is where the run's line stands.
        const int runPlace = m_pieces.at(m_currentPiece).parent;
        m_pieces.append({first, depth, kind, runPlace, m_currentPiece});
    } else {
        m_pieces.append({first, depth, kind, m_currentPiece, -1});
    }
    // The index doubles as the piece's number in data-piece. It stays right because entries are
    // only appended and are written in list order.
    return int(m_pieces.size() - 1);
}

void XmlTreePage::writeFurtherSiblingsLine(const _xmlNode *first)
{
    // Counts to the end of the sibling list, not just what the next piece will hold: in a run of
    // 3002 elements the line says 3002. Comments and text are not counted, and with no elements
    // left the line has no number.
    int elements = 0;
    for (const xmlNode *node = first; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE)
            ++elements;
    }
    const QByteArray piece = QByteArray::number(deferPiece(first, m_depth, 'f'));
    *m_out += "<button type=\"button\" class=\"more\" data-piece=\"" + piece + "\" data-run=\"" + piece + "\">";
    const QString line = elements > 0 ? QStringLiteral("Показать дальше: ещё элементов на этом уровне — %1")
                                            .arg(QLocale(QLocale::Russian).toString(elements))
                                      : QStringLiteral("Показать дальше");
    HtmlPage::appendEscaped(*m_out, line);
    *m_out += "</button>\n";
    // The button does not go through writeLineStart, so it is counted here.
    ++m_lines;
}

// Every line of the tree starts here, so that the lines are counted.
void XmlTreePage::writeLineStart(const char *cssClass)
{
    *m_out += "<div class=\"";
    *m_out += cssClass;
    *m_out += "\">";
    ++m_lines;
}

void XmlTreePage::writeDeclaration(const _xmlDoc *doc)
{
    writeLineStart("n p");
    *m_out += "&lt;?xml version=&quot;";
    // A document without a version is shown as 1.0, whereas a missing encoding is simply left out.
    writeEscaped(doc->version ? doc->version : BAD_CAST "1.0");
    *m_out += "&quot;";
    if (doc->encoding) {
        *m_out += " encoding=&quot;";
        writeEscaped(doc->encoding);
        *m_out += "&quot;";
    }
    *m_out += "?&gt;</div>\n";
}

void XmlTreePage::writeNode(const _xmlNode *node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
        writeElement(node);
        break;
    case XML_TEXT_NODE:
        if (isShown(node)) {
            writeLineStart();
            writeText(node);
            *m_out += "</div>\n";
        }
        break;
    case XML_CDATA_SECTION_NODE:
        // The delimiters are passed already escaped; only the content is escaped on the way.
        // Unlike ordinary text it is not trimmed.
        writeMarkup("cd", "&lt;![CDATA[", node->content, "]]&gt;");
        break;
    case XML_COMMENT_NODE:
        writeMarkup("c", "&lt;!--", node->content, "--&gt;");
        break;
    case XML_PI_NODE:
        writeLineStart("n p");
        *m_out += "&lt;?";
        writeEscaped(node->name);
        if (node->content && *node->content) {
            *m_out += ' ';
            writeEscaped(node->content);
        }
        *m_out += "?&gt;</div>\n";
        break;
    // Shown by name only. The node's children lead to the entity's declaration in libxml2, so they
    // are not walked.
    case XML_ENTITY_REF_NODE:
        writeLineStart("n r");
        *m_out += "&amp;";
        writeEscaped(node->name);
        *m_out += ";</div>\n";
        break;
    case XML_DTD_NODE:
        writeDoctype(node);
        break;
    // Other node types produce no output.
    default:
        break;
    }
}

void XmlTreePage::writeElement(const _xmlNode *element)
{
    // An element holding nothing but white space is also written as a self-closing tag.
    if (!hasShownChildren(element)) {
        writeLineStart();
        writeStartTag(element, true);
        *m_out += "</div>\n";
        return;
    }
    if (holdsOnlyText(element)) {
        writeLineStart();
        writeStartTag(element, false);
        // Blank text nodes may stand beside the one shown, so they are skipped again here.
        for (const xmlNode *child = element->children; child; child = child->next) {
            if (isShown(child))
                writeText(child);
        }
        writeEndTag(element);
        *m_out += "</div>\n";
        return;
    }
    // Unfolded while the page has lines to spare; folded, the content waits
    // in a piece of its own.
    const bool unfolded = m_depth < m_unfoldedLevels && m_lines < linesPerPiece;
    *m_out += unfolded ? "<details open><summary class=\"n\">" : "<details><summary class=\"n\">";
    // The summary takes a line but does not start with writeLineStart. It must be counted before
    // the children are written, as they check the same budget.
    ++m_lines;
    writeStartTag(element, false);
    if (unfolded) {
        *m_out += "</summary><div>\n";
        // Raised only around the children, so siblings of this element are again judged at its own
        // depth. A folded element recurses no further; its children are queued with depth + 1
        // instead.
        ++m_depth;
        writeSiblings(element->children);
        --m_depth;
    } else {
        *m_out += "</summary><div data-piece=\"" + QByteArray::number(deferPiece(element->children, m_depth + 1, 'b'))
                  + "\">\n";
    }
    *m_out += "</div><span class=\"n\">";
    writeEndTag(element);
    *m_out += "</span></details>\n";
}

void XmlTreePage::writeStartTag(const _xmlNode *element, bool selfClosing)
{
    *m_out += "<span class=\"t\">&lt;";
    writeQualifiedName(element);
    *m_out += "</span>";
    writeAttributes(element);
    *m_out += selfClosing ? "<span class=\"t\">/&gt;</span>" : "<span class=\"t\">&gt;</span>";
}

void XmlTreePage::writeEndTag(const _xmlNode *element)
{
    *m_out += "<span class=\"t\">&lt;/";
    writeQualifiedName(element);
    *m_out += "&gt;</span>";
}

void XmlTreePage::writeAttributes(const _xmlNode *element)
{
    // libxml2 keeps namespace declarations apart from the attributes, so they need a loop of their
    // own. One without a prefix is the default namespace and is written as plain xmlns.
    for (const xmlNs *ns = element->nsDef; ns; ns = ns->next) {
        *m_out += " <span class=\"a\">xmlns";
        if (ns->prefix) {
            *m_out += ':';
            writeEscaped(ns->prefix);
        }
        *m_out += "</span>=<span class=\"v\">&quot;";
        writeEscaped(ns->href);
        *m_out += "&quot;</span>";
    }
    for (const xmlAttr *attribute = element->properties; attribute; attribute = attribute->next) {
        *m_out += " <span class=\"a\">";
        // xmlAttr and xmlNode start with the same fields up to and including ns, and
        // writeQualifiedName reads only name and ns. Fields beyond those must not be read through
        // this cast.
        writeQualifiedName(reinterpret_cast<const xmlNode *>(attribute));
        *m_out += "</span>=<span class=\"v\">&quot;";
        // A value is a list of text and entity reference nodes, and references are put back as
        // &name;. An empty value has no parts and gives just the quotes.
        for (const xmlNode *part = attribute->children; part; part = part->next) {
            if (part->type == XML_TEXT_NODE) {
                writeEscaped(part->content);
            } else if (part->type == XML_ENTITY_REF_NODE) {
                *m_out += "&amp;";
                writeEscaped(part->name);
                *m_out += ';';
            }
        }
        *m_out += "&quot;</span>";
    }
}

void XmlTreePage::writeText(const _xmlNode *text)
{
    const QByteArray content = trimmed(text->content);
    *m_out += "<span class=\"x\">";
    // The size is passed because the trimmed text is not zero-terminated.
    HtmlPage::appendEscaped(*m_out, content.constData(), content.size());
    *m_out += "</span>";
}

void XmlTreePage::writeMarkup(const char *cssClass, const char *open, const unsigned char *content, const char *close)
{
    writeLineStart(QByteArray("n ").append(cssClass).constData());
    *m_out += open;
    writeEscaped(content);
    *m_out += close;
    *m_out += "</div>\n";
}

void XmlTreePage::writeDoctype(const _xmlNode *dtdNode)
{
    // A DTD node is really an xmlDtd, whose identifiers are not part of xmlNode. Declarations
    // inside it are not listed; an ellipsis in brackets stands for them.
    const auto *dtd = reinterpret_cast<const xmlDtd *>(dtdNode);
    writeLineStart("n d");
    *m_out += "&lt;!DOCTYPE ";
    writeEscaped(dtd->name);
    if (dtd->ExternalID) {
        *m_out += " PUBLIC &quot;";
        writeEscaped(dtd->ExternalID);
        *m_out += "&quot;";
    }
    // After a public identifier the system one follows without a keyword: PUBLIC "p" "s", but
    // SYSTEM "s" when it stands alone.
    if (dtd->SystemID) {
        *m_out += dtd->ExternalID ? " &quot;" : " SYSTEM &quot;";
        writeEscaped(dtd->SystemID);
        *m_out += "&quot;";
    }
    *m_out += dtd->children ? " [ … ]&gt;</div>\n" : "&gt;</div>\n";
}

void XmlTreePage::writeQualifiedName(const _xmlNode *node)
{
    if (node->ns && node->ns->prefix) {
        writeEscaped(node->ns->prefix);
        *m_out += ':';
    }
    writeEscaped(node->name);
}

void XmlTreePage::writeEscaped(const unsigned char *text)
{
    // A null pointer writes nothing, so callers may pass optional libxml2 strings as they are.
    if (text) {
        const char *utf8 = reinterpret_cast<const char *>(text);
        HtmlPage::appendEscaped(*m_out, utf8, qsizetype(std::strlen(utf8)));
    }
}
