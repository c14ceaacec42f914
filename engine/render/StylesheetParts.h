#pragma once

#include <QByteArray>
#include <QList>

struct _xsltStylesheet;

// The files a compiled stylesheet is made of: the main one, what it imports
// and what they include, each by the address it was read under.
class StylesheetParts
{
public:
    static QList<QByteArray> addressesOf(const _xsltStylesheet *stylesheet);
};
