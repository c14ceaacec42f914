#pragma once

#include <QChar>
#include <QString>

// The program's configuration functions: the settings folder and the
// temporary folder (the user's folders by shell identifier are in
// SpecialFolders.h). They return texts and report no failure.
//
// The folders come from the environment on every call: the application-data
// folder is $XDG_CONFIG_HOME, else ~/.config (~ being $HOME); the documents
// folder is the XDG documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs,
// else ~/Documents); the temporary folder is $TMPDIR when it is a full path,
// else /tmp. With QStandardPaths' test mode on, the application-data folder
// lies under ~/.qttest instead.

constexpr QChar PathDelimiter = u'/';

// The application-data folder ($XDG_CONFIG_HOME, else ~/.config), not created
// when missing; empty when none can be had.
QString applicationDataFolder();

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
