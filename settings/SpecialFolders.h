#pragma once

#include <QString>

// Shell folder identifiers understood by GetSpecialFolder.
constexpr int CSIDL_PERSONAL = 5; // the documents folder
constexpr int CSIDL_APPDATA = 26; // the roaming application-data folder

// The current path of the user's folder FolderId, not created when missing:
// the documents folder (the XDG documents folder) or the application-data
// folder (applicationDataFolder); the empty text for an unknown identifier or
// when none can be had.
QString GetSpecialFolder(int FolderId);
