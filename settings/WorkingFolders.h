#pragma once

#include <QString>

// The main window's settings and working-folder steps: the last folder kept in
// the settings file between runs, and the XML files that the temporary folder
// loses when the window closes.
class WorkingFolders
{
public:
    // "LastDir" of section "System" of the settings file, the documents folder
    // by default, when it names an existing folder (a link counts when its
    // target is a folder); else the empty text. A relative value is taken
    // from the working folder, as the system takes it, and comes back as a
    // full path. Makes the settings folder when missing; never fails.
    static QString restoreLastFolder();

    // Writes path as "LastDir" of section "System", also when empty. A path
    // that the file cannot hold on one line is written empty; one with blanks
    // or quotation marks at its ends is quoted so that it reads back whole.
    // Throws AppError "Unable to write to <settings file>" on failure.
    static void saveLastFolder(const QString &path);

    // Deletes the entries of the temporary folder (not of its subfolders) whose
    // names end in ".xml" in any letter case, hidden ones too: files and links
    // of every kind (a link is removed, never its target); folders stay. A
    // failed deletion is skipped. The folder is made when missing, and left
    // alone when it is a link or belongs to another user.
    static void emptyTempFolder();
};
