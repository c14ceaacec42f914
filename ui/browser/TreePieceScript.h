#pragma once

#include <QString>

class QWebEngineScript;

// The script that puts the waiting pieces of an XML tree page in place (see
// XmlTreePage): a folded element's content when it is unfolded, the further
// lines when "Показать дальше" is clicked or comes near the view, and, for a
// search, a piece that holds the text sought. It runs in the application's
// own script world on every page (the page's scripts may be off) and does
// nothing on a page without pieces.
class TreePieceScript
{
public:
    // Installed in every document view's page.
    static QWebEngineScript script();
    // Puts in place the first waiting piece whose text holds text (case
    // aside), with the pieces that hold its place, unfolded; evaluates to the
    // number of pieces put in place (0: none holds it, or the page has none).
    static QString reveal(const QString &text);
};
