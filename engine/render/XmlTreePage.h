#pragma once

#include <QByteArray>
#include <QString>

struct _xmlDoc;
struct _xmlNode;

// An extract without a stylesheet shown as its XML: indented, coloured, every
// element with children in a <details> that folds without JavaScript. Large
// files open with only their top levels unfolded. Written in one pass into one
// buffer, so large files stay cheap.
class XmlTreePage
{
public:
    // sizeHint: the size of what doc was read from, to reserve the output
    // buffer once; prelude: HTML put above the tree, styled by preludeCss;
    // fileBytes: the whole file's size when doc holds only its beginning, so
    // that the tree unfolds as the whole file's would (-1: sizeHint).
    static QByteArray render(const _xmlDoc *doc, const QString &title, qint64 sizeHint, const char *preludeCss = "",
                             const QByteArray &prelude = {}, qint64 fileBytes = -1);

private:
    XmlTreePage(QByteArray &out, int unfoldedLevels);

    void writeDeclaration(const _xmlDoc *doc);
    void writeNode(const _xmlNode *node);
    void writeElement(const _xmlNode *element);
    void writeStartTag(const _xmlNode *element, bool selfClosing);
    void writeEndTag(const _xmlNode *element);
    void writeAttributes(const _xmlNode *element);
    void writeText(const _xmlNode *text);
    void writeMarkup(const char *cssClass, const char *open, const unsigned char *content, const char *close);
    void writeDoctype(const _xmlNode *dtd);
    void writeQualifiedName(const _xmlNode *node);
    void writeEscaped(const unsigned char *text);

    QByteArray &m_out;
    const int m_unfoldedLevels;
    int m_depth = 0;
};
