#pragma once

#include <QString>

// Why an extract cannot be shown as it should be: what happened and what the
// user can do, in Russian, and what the library that failed said about it in
// its own words (often English), shown below in smaller type.
struct RenderProblem
{
    QString text;
    QString detail; // may be empty
};
