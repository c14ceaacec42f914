#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct _xmlDoc;
struct _xmlNode;

// An extract without a stylesheet shown as its XML: indented, coloured, every
// element with children in a <details> that folds. Large files open with only
// their top levels unfolded.
//
// The web engine spends some ten kilobytes of memory on each line it holds, so
// the page holds a bounded number of lines: what lies past them, and what a
// folded element holds, waits in the page as "pieces", HTML comments that cost
// little, until the tree script (ui/browser) puts a piece in place: when its
// element is unfolded, when the line "показать дальше" comes into view, or
// when a search looks for text in it. A piece's comment is "P:markup", P the
// number of the piece whose markup holds its place (-1: the page itself); the
// place is the element with data-piece="N", N counting the pieces from 0 in
// the order they stand in #nv-pieces.
class XmlTreePage
{
public:
    // sizeHint: the size of what doc was read from, to reserve the output
    // buffer once; prelude: HTML put above the tree, styled by preludeCss;
    // fileBytes: the whole file's size when doc holds only its beginning, so
    // that the tree unfolds as the whole file's would (-1: sizeHint).
    static QByteArray render(const _xmlDoc *doc, const QString &title, qint64 sizeHint, const char *preludeCss = "",
                             const QByteArray &prelude = {}, qint64 fileBytes = -1);

    // The most lines that the page, or a piece put in place, holds.
    static constexpr int linesPerPiece = 2000;

private:
    struct Piece
    {
        const _xmlNode *first; // the first node of the piece
        int depth;             // the depth of its nodes
        int parent;            // the piece whose markup holds its place
    };

    XmlTreePage(QByteArray &out, int unfoldedLevels);

    void writePieces(const _xmlDoc *doc);
    void writeSiblings(const _xmlNode *first);
    int deferPiece(const _xmlNode *first, int depth);
    void writeFurtherSiblingsLine(const _xmlNode *first);
    void writeLineStart(const char *cssClass = "n");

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

    QByteArray *m_out;
    const int m_unfoldedLevels;
    int m_depth = 0;
    int m_lines = 0;         // the lines written into the page or the piece being written
    int m_currentPiece = -1; // the piece being written; -1: the page itself
    QList<Piece> m_pieces;
};
