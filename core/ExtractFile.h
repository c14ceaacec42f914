#pragma once

#include <QString>

// How the program recognises an extract file.
class ExtractFile
{
public:
    // The name's extension, from its last dot on, lower-cased, is ".xml".
    static bool hasXmlExtension(const QString &path);
    // The same test on a name as the system gives it (bytes, no folder).
    static bool hasXmlExtension(const char *name);
    // The same for a ZIP delivery: ".zip".
    static bool hasZipExtension(const QString &path);
    static bool hasZipExtension(const char *name);
    // The file mask that matches every extract file: "*.xml".
    static QString xmlMask();
    // The list's default mask: the extracts and the ZIP deliveries, "*.xml;*.zip".
    static QString listMask();
    // A file is there: a folder does not count; a link counts when its target
    // can be opened.
    static bool exists(const QString &path);
};
