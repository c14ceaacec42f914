#pragma once

#include <QObject>
#include <QString>

class SearchBox;
class ShellListView;

// What the search box does to the extract list: a search narrows the list,
// through its file mask, to the extracts that hold the box's text and tints
// the box; a reset (the second button, Esc, a change of folder) brings back
// "*.xml;*.zip", clears the box and restores its colour. The state lives in the box
// and the list only. A search runs to its end on the calling thread, which
// handles no events meanwhile; one that fails changes nothing and shows its
// error.
class SearchController : public QObject
{
    Q_OBJECT
public:
    SearchController(SearchBox *box, ShellListView *list, QObject *parent = nullptr);

    // A key released in the box: Enter searches, Esc resets; nothing else counts.
    void keyUp(int key);
    // A button of the box: 0 searches, 1 resets, any other does nothing.
    void buttonClick(int index);
    // Searches the list's folder for the box's text (at least 3 characters
    // once trimmed, else a message) and lists the result.
    void search();
    void resetSearch();

    static const QString nothingFoundMessage;

Q_SIGNALS:
    // A word for the status bar: "Ничего не найдено" after a search without
    // hits, the empty text after one with hits and after a reset.
    void statusMessage(const QString &text);

private:
    SearchBox *m_box;
    ShellListView *m_list;
};
