/*
 * Collects the details of an extract that the page has not shown yet and writes them as labelled
 * spans. addBelow starts the walk; walkChildren and walk then call each other down the tree, and
 * addItem writes a span wherever walk or an attribute yields a value. On the way down, chain holds
 * the labels of the wrappers so far, each followed by " / ", and parent holds the label of the
 * nearest element above. Input nodes are only read; the output goes to the fragment and the node
 * set.
 */
#include "engine/render/RestWalk.h"

#include "engine/render/TemplateNodes.h"

#include <libxml/xpathInternals.h>

#include <cstring>

namespace {

const xmlChar *name(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

std::string localName(const xmlNode *node)
{
    return reinterpret_cast<const char *>(node->name);
}

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

const xmlNode *childStartingWith(const xmlNode *node, const char *prefix)
{
    for (const xmlNode *child = node->children; child; child = child->next) {
        // The comparison covers only the prefix, so the first child element whose name begins with
        // it is taken, whatever follows.
        if (child->type == XML_ELEMENT_NODE
            && std::strncmp(reinterpret_cast<const char *>(child->name), prefix, std::strlen(prefix)) == 0)
            return child;
    }
    return nullptr;
}

std::string normalizedText(const xmlNode *node)
{
    return TemplateNodes::normalized(TemplateNodes::text(node));
}

// The template "value" for a coded item: its value, else its code.
std::string codedValue(const xmlNode *node)
{
    const std::string value = normalizedText(TemplateNodes::child(node, "value"));
    return value.empty() ? normalizedText(TemplateNodes::child(node, "code")) : value;
}

// The template "in-boundaries".
std::string landmarkMark(const xmlNode *node)
{
    const std::string mark = normalizedText(node);
    if (mark == "1" || mark == "true")
        return "ориентир расположен в границах участка";
    if (mark == "0" || mark == "false")
        return "ориентир расположен за пределами участка";
    return "Расположение ориентира: " + mark;
}

// The text's characters (code points), for the positions XPath's substring() counts.
std::u32string characters(const std::string &text)
{
    std::u32string result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character tells its length: below 0x80 one byte, below 0xE0
        // two, below 0xF0 three, otherwise four.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves the payload bits of the first byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For "П" (D0 9F) that is 0x10, and the next byte makes it 0x41F.
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        result += code;
        i += length;
    }
    return result;
}

// substring(text, from, length) for 1-based positions inside the text, in ASCII
// (the date's parts are checked to be digits before they are used).
std::string part(const std::u32string &text, std::size_t from, std::size_t length)
{
    std::string result;
    // Text that ends early gives a shorter part, and a character outside ASCII becomes "?", which
    // then fails the digit check.
    for (std::size_t i = from - 1; i < text.size() && i < from - 1 + length; ++i)
        result += text[i] < 0x80 ? char(text[i]) : '?';
    return result;
}

bool digitsOnly(const std::string &text)
{
    return text.find_first_not_of("0123456789") == std::string::npos;
}

// The template "date" with time: YYYY-MM-DD[THH:MM:SS…] as DD.MM.YYYY [HH:MM:SS];
// anything else as it stands.
std::string date(const std::string &text)
{
    const std::u32string t = characters(text);
    const std::string y = part(t, 1, 4), m = part(t, 6, 2), d = part(t, 9, 2);
    const char32_t after = t.size() >= 11 ? t[10] : U'\0';
    // The order matters: std::stoi throws on text that is not a number, so the length and digit
    // checks must come before it. A "-" after the day is accepted only at 16 characters, the
    // length of a date with a zone such as "2024-03-07-05:00"; the zone is not printed.
    const bool valid = t.size() >= 10 && t[4] == U'-' && t[7] == U'-' && (y + m + d).size() == 8
                       && digitsOnly(y + m + d) && std::stoi(m) >= 1 && std::stoi(m) <= 12 && std::stoi(d) >= 1
                       && std::stoi(d) <= 31
                       && (t.size() == 10 || after == U'T' || after == U'+' || after == U'Z' || after == U' '
                           || (after == U'-' && t.size() == 16));
    if (!valid)
        return text;
    std::string result = d + "." + m + "." + y;
    if (after == U'T' || after == U' ') {
        // A separator at index 10 means at least 11 characters, so substr(11) stays in range and
        // gives an empty text when nothing follows.
        const std::u32string hms = t.substr(11, 8);
        int colons = 0;
        bool clock = hms.size() == 8;
        for (const char32_t c : hms) {
            colons += c == U':';
            clock = clock && (c == U':' || (c >= U'0' && c <= U'9'));
        }
        const std::string time = part(t, 12, 8);
        // Midnight is left out: "2024-03-07T00:00:00" gives "07.03.2024", while
        // "2024-03-07T10:20:30" gives "07.03.2024 10:20:30".
        if (clock && colons == 2 && time != "00:00:00")
            result += " " + time;
    }
    return result;
}

} // namespace

// The labels are held by reference and the fragment by pointer, so both must outlive the walker.
RestWalk::RestWalk(const Labels &labels, const xmlNodeSet *placed, xmlDoc *fragment)
    : m_labels(labels), m_unplaced(placed), m_fragment(fragment)
{}

void RestWalk::addBelow(const xmlNode *node, xmlNodeSet *items) const
{
    if (node->type == XML_ELEMENT_NODE)
        walkChildren(node, {}, {}, items);
}

RestWalk::Labels RestWalk::labelsOf(const xmlNodeSet *dictionaries)
{
    Labels labels;
    // A null node set gives an empty dictionary.
    for (int i = 0; dictionaries && i < dictionaries->nodeNr; ++i) {
        for (const xmlNode *entry = dictionaries->nodeTab[i]->children; entry; entry = entry->next) {
            if (entry->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char *>(entry->name), "l") != 0)
                continue;
            xmlChar *key = xmlGetNoNsProp(entry, name("n"));
            // emplace leaves an existing key alone, so a repeated name keeps its first label. The
            // key is a copy made by libxml2 and has to be freed here.
            if (key)
                labels.emplace(reinterpret_cast<const char *>(key), TemplateNodes::text(entry));
            xmlFree(key);
        }
    }
    return labels;
}

std::string RestWalk::plain(const std::string &value)
{
    const std::string text = TemplateNodes::normalized(value);
    if (text == "true")
        return "да";
    if (text == "false")
        return "нет";
    return date(text);
}

void RestWalk::walkChildren(const xmlNode *node, const std::string &chain, const std::string &parent,
                            xmlNodeSet *items) const
{
    for (const xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
        // libxml2 lays out the first fields of xmlAttr and xmlNode alike, up to the document
        // pointer, so type, name and children can be read through this cast. Fields after those,
        // such as properties, cannot.
        const auto *asNode = reinterpret_cast<const xmlNode *>(attribute);
        if (TemplateNodes::hasVisibleText(asNode) && !m_unplaced.isPlaced(asNode))
            addItem(asNode, chain + labelOf(asNode), plain(TemplateNodes::text(asNode)), items);
    }
    for (const xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            walk(child, chain, parent, items);
    }
}

// The template match="*" mode="rest": a wrapper's label joins the chain unless
// its parent's label already begins with it.
void RestWalk::walk(const xmlNode *node, const std::string &chain, const std::string &parent, xmlNodeSet *items) const
{
    // A placed element ends the walk for everything below it too.
    if (m_unplaced.isPlaced(node))
        return;
    const std::string ownLabel = labelOf(node);
    // Under the parent "Адрес объекта" an element labelled "Адрес" adds nothing. An element
    // without a label also gets an empty own here.
    const std::string own = !parent.empty() && startsWith(parent, ownLabel) ? std::string() : ownLabel;
    // With nothing to add, the item takes the chain without its last " / ", which is three bytes:
    // "Адрес / " becomes "Адрес".
    const std::string label =
        own.empty() ? (chain.size() > 3 ? chain.substr(0, chain.size() - 3) : std::string()) : chain + own;
    // A coded item is a single value, so its children are not walked, even when it is not to be
    // printed.
    if (UnplacedDetails::isCoded(node)) {
        if (m_unplaced.prints(node))
            addItem(node, label, codedValue(node), items);
        return;
    }
    if (UnplacedDetails::isLevel(node)) {
        const std::string type = TemplateNodes::text(childStartingWith(node, "type_"));
        const std::string level = TemplateNodes::text(childStartingWith(node, "name_"));
        addItem(node, label, TemplateNodes::normalized(type + " " + level), items);
        return;
    }
    if (TemplateNodes::hasElementChildren(node) || node->properties) {
        // The parent passed on is ownLabel, not own: children are compared with this element's
        // full label even when it was left out of the chain.
        walkChildren(node, own.empty() ? chain : chain + own + " / ", ownLabel, items);
        return;
    }
    if (TemplateNodes::hasVisibleText(node)) {
        const bool mark = TemplateNodes::isNamed(node, "in_boundaries_mark");
        addItem(node, label, mark ? landmarkMark(node) : plain(TemplateNodes::text(node)), items);
    }
}

// <span class="ri"><span class="rk" title="name">label:</span> value</span>
void RestWalk::addItem(const xmlNode *node, const std::string &label, const std::string &value, xmlNodeSet *items) const
{
    xmlNode *item = xmlNewDocNode(m_fragment, nullptr, name("span"), nullptr);
    xmlNewProp(item, name("class"), name("ri"));
    xmlNode *key = xmlNewChild(item, nullptr, name("span"), nullptr);
    xmlNewProp(key, name("class"), name("rk"));
    xmlNewProp(key, name("title"), node->name);
    const std::string shown = (label.empty() ? std::string("Иные сведения") : label) + ":";
    // Text nodes take the string literally, so "&" and "<" in a label or value stay plain
    // characters; the content argument of xmlNewChild would have read entities in it.
    xmlAddChild(key, xmlNewDocTextLen(m_fragment, name(shown.c_str()), int(shown.size())));
    const std::string rest = " " + value;
    xmlAddChild(item, xmlNewDocTextLen(m_fragment, name(rest.c_str()), int(rest.size())));
    // Linking the span to the fragment makes the document its owner. The node set only points to
    // it, so the fragment must live as long as the set is used.
    xmlAddChild(reinterpret_cast<xmlNode *>(m_fragment), item);
    xmlXPathNodeSetAddUnique(items, item);
}

std::string RestWalk::labelOf(const xmlNode *node) const
{
    // A name missing from the dictionary is treated like one with an empty label.
    const auto found = m_labels.find(localName(node));
    return found == m_labels.end() ? std::string() : found->second;
}
