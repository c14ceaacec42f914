#pragma once

#include <QByteArray>
#include <QString>

// What the code of a stylesheet may load, judged for each part of it by
// where that part itself came from. Code from a file (the user's own) may load
// files and web addresses. Code fetched from a site may load only from that
// site (the same scheme, server and port): neither the user's files nor
// another server, such as one on the local network, whose data it could then
// put into the page. A built-in template may load only built-in templates.
class StylesheetAccessPolicy
{
public:
    // Why the stylesheet part at codeAddress may not load target, in Russian;
    // empty when it may. Both are canonical addresses (see ResourceAddress);
    // an empty codeAddress stands for code whose address is not known, which
    // may load nothing.
    static QString refusal(const QByteArray &codeAddress, const QByteArray &target);
};
