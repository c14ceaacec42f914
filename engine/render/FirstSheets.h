#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct _xmlDoc;

// The first sheets of a large extract: the beginning of the file, rendered
// with the extract's built-in template (or, for a file that no stylesheet or
// template shows, the XML tree of its beginning) while the whole document is
// still being made, so that the window shows something at once. The page
// says that it is not the whole document.
class FirstSheets
{
public:
    // Files from this size on get a first pass of their own.
    static constexpr qint64 minFileBytes = 2LL * 1024 * 1024;
    // How much of the file the first pass reads.
    static constexpr qint64 readBytes = 1024LL * 1024;

    // The file's beginning ends in the middle of an item of some list (a land
    // record cut short): the first such item on the last path of the tree
    // that follows an item of the same name is dropped, so that no half of a
    // record is shown. A tree with no such item stays as it is.
    static void dropUnfinishedItem(_xmlDoc *doc);
    // Marks page as the first sheets: a note over the bottom of the view,
    // saying note.
    static void markPage(QByteArray &page, const QString &note = noteText());
    // What the note over the first sheets says.
    static QString noteText();
    // What the note over the beginning of an XML tree says.
    static QString treeNoteText();
};
