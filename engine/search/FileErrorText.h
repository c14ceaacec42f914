#pragma once

#include <QString>

// The texts of the input/output errors a file read can end with, by the
// system's error number: "File access denied", "The specified file was not
// found", "Too many open files", or "I/O error N".
class FileErrorText
{
public:
    static QString of(int errorNumber);
};
