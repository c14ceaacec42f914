#pragma once

#include <QString>

#include <cstdio>

// Writes text and a line end to the error stream of a companion command and
// returns status, so that `return fail(…, 2);` ends main with a message.
inline int fail(const QString &text, int status)
{
    std::fputs(text.toUtf8().append('\n').constData(), stderr);
    return status;
}
