#pragma once

#include <QChar>
#include <QString>

// The program's configuration functions: the user's folders, the settings
// folder and the temporary folder. They return texts and report no failure.
//
// The folders come from the environment on every call: the application-data
// folder is $XDG_CONFIG_HOME, else ~/.config (~ being $HOME); the documents
// folder is the XDG documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs,
// else ~/Documents); the temporary folder is $TMPDIR when it is a full path,
// else /tmp. With QStandardPaths' test mode on, the application-data folder
// lies under ~/.qttest instead.

// Shell folder identifiers understood by GetSpecialFolder.
constexpr int CSIDL_PERSONAL = 5;  // the documents folder
constexpr int CSIDL_APPDATA = 26;  // the roaming application-data folder

constexpr QChar PathDelimiter = u'/';

// The current path of the user's folder FolderId, not created when missing;
// the empty text for an unknown identifier or when none can be had.
QString GetSpecialFolder(int FolderId);

// The application-data folder followed by "Norvalis" and a delimiter; the
// folder is made when missing, and the application-data folder too (for the
// owner alone) on a new account that has none; a failure is unreported.
QString GetSettingsFolder();

// The settings file: "Norvalis.ini" in the settings folder (not created).
QString GetSettingsFile();

// The user's temporary folder followed by "Norvalis", no delimiter at the end;
// made when missing (the last level only, for the user alone, a failure
// unreported).
QString GetTempFolder();
