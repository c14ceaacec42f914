#pragma once

#include <QByteArray>
#include <QString>

// What the document view shows for one extract: a complete HTML page.
struct RenderedPage
{
    enum class Kind {
        Transformed, // the extract's own stylesheet applied
        XmlTree,     // no stylesheet, or none to be had: the XML as an indented tree
        Error        // a page in Russian that names the problem
    };

    Kind kind = Kind::Error;
    QByteArray html;
    QByteArray mimeType = "text/html; charset=utf-8";
    // For Kind::Error, and for an XmlTree shown because the extract's
    // stylesheet could not be had: what happened and what the user can do, in
    // Russian (the page says the same). Empty otherwise.
    QString errorText;
    // For Kind::Transformed: the site the stylesheet came from
    // ("https://host:443"), whose pictures and style sheets the page may
    // load; empty for a stylesheet from a file.
    QByteArray resourceOrigin;
    // For Kind::Transformed: the page may run its scripts (ScriptPermission);
    // when it may not, why, in Russian. Other pages run none.
    bool runsScripts = false;
    QString scriptsOffReason;
    // What the failing library said, in its own words; may be empty.
    QString errorDetail;
};
