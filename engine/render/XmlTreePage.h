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
// the page holds a bounded number of lines: what a folded element holds, and
// the siblings past the lines, wait in the page as "pieces", HTML comments in
// #nv-pieces that cost little, until the tree script (ui/browser) puts one in
// place: when its element is unfolded, when the line "Показать дальше" is
// clicked or comes into view, or when a search looks for text in it.
// Pieces count from 0 in the order they stand; each comment reads
// "K P R E:markup":
//  - K "b": the content of a folded element, whose place is the element
//    <div data-piece="N"> in its <details>;
//  - K "f": siblings past the lines, the first of a run: the line
//    <button class="more" data-piece="N" data-run="N"> stands for the run;
//  - K "c": the run's next siblings, following piece R.
// P is the piece whose markup holds the place (-1: the page itself), R the
// piece a "c" follows (else -1), E the elements at the piece's top level.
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
        char kind;             // 'b', 'f' or 'c', as above
        int parent;            // the piece whose markup holds its place
        int follows;           // the piece of the run before a 'c'
    };

    XmlTreePage(QByteArray &out, int unfoldedLevels);

    void writePieces(const _xmlDoc *doc);
    void writeSiblings(const _xmlNode *first, bool pieceTop = false);
    int deferPiece(const _xmlNode *first, int depth, char kind);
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
    int m_pieceElements = 0; // the elements at its top level
    QList<Piece> m_pieces;
};
