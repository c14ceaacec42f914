#include "engine/render/FirstSheets.h"

#include "engine/render/HtmlPage.h"

#include <libxml/tree.h>

namespace {

// Fixed over the bottom of the view: the page itself is laid out as the whole
// document will be, so the place the user scrolls to stays the same.
const QString noteStyle =
    QStringLiteral("position:fixed;left:0;right:0;bottom:0;z-index:2147483647;margin:0;padding:8px 16px;"
                   "background:#fff8e1;border-top:4px solid #e0a800;color:#000;font:14px/1.4 sans-serif;");

xmlNodePtr lastElementChild(xmlNodePtr node)
{
    xmlNodePtr child = node->last;
    while (child && child->type != XML_ELEMENT_NODE)
        child = child->prev;
    return child;
}

bool followsItsNamesake(xmlNodePtr node)
{
    for (xmlNodePtr before = node->prev; before; before = before->prev) {
        if (before->type == XML_ELEMENT_NODE)
            return xmlStrEqual(before->name, node->name)
                   && xmlStrEqual(before->ns ? before->ns->href : nullptr, node->ns ? node->ns->href : nullptr);
    }
    return false;
}

} // namespace

void FirstSheets::dropUnfinishedItem(_xmlDoc *doc)
{
    xmlNodePtr root = xmlDocGetRootElement(doc);
    for (xmlNodePtr node = root ? lastElementChild(root) : nullptr; node; node = lastElementChild(node)) {
        if (!followsItsNamesake(node))
            continue;
        // The text after the item (none: it was the last thing read) goes with it.
        xmlUnlinkNode(node);
        xmlFreeNode(node);
        return;
    }
}

QString FirstSheets::noteText()
{
    return QStringLiteral("Документ готовится: показаны первые листы, прочитанные из начала файла, и числа на них "
                          "пока неполные. Когда документ будет готов целиком, он заменит эти листы, и станет "
                          "доступна печать.");
}

QString FirstSheets::treeNoteText()
{
    return QStringLiteral("Файл готовится к показу: пока показано XML-дерево его начала. Когда дерево будет готово, "
                          "оно заменит это начало, и станет доступна печать.");
}

void FirstSheets::markPage(QByteArray &page, const QString &note)
{
    HtmlPage::insertAtBodyEnd(page,
                              QStringLiteral("<div id=\"norvalis-first-sheets\" role=\"status\" style=\"%1\">%2</div>")
                                  .arg(noteStyle, QString::fromUtf8(HtmlPage::escaped(note))));
}
