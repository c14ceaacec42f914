#pragma once

#include <QString>
#include <QVector>

#include <libxml/tree.h>

// A read-only view of an element of a parsed extract, found by local names
// (namespaces and prefixes do not matter).
class XmlNode
{
public:
    XmlNode() = default;
    explicit XmlNode(xmlNodePtr node) : m_node(node) {}

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    QString name() const;
    bool is(const char *name) const;

    // The first child element named name; a path "a/b/c" goes down child by child.
    XmlNode child(const char *path) const;
    QVector<XmlNode> children(const char *name = nullptr) const;
    // Every element named name below this one, in document order.
    QVector<XmlNode> descendants(const char *name) const;
    // The first element named name below this one.
    XmlNode firstDescendant(const char *name) const;

    // The element's text (its own and its descendants'), whitespace simplified.
    QString text() const;
    // The text of the element at path; empty when it is not there.
    QString text(const char *path) const { return child(path).text(); }
    QString attribute(const char *name) const;

private:
    xmlNodePtr m_node = nullptr;
};
