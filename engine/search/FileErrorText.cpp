/*
 * Groups system error numbers under shared texts, so that reading a folder as a file counts as
 * denied access; a number without its own case is shown as it is, 5 as "I/O error 5".
 */
#include "engine/search/FileErrorText.h"

#include <cerrno>

QString FileErrorText::of(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EISDIR:
        return QStringLiteral("File access denied");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("The specified file was not found");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files");
    case ENAMETOOLONG:
        return QStringLiteral("The file name is too long");
    default:
        return QStringLiteral("I/O error %1").arg(errorNumber);
    }
}
