#pragma once

#include <QByteArray>
#include <QString>

// What the document view shows for one extract: a complete HTML page.
struct RenderedPage
{
    enum class Kind {
        Transformed, // the extract's own stylesheet applied
        XmlTree,     // no stylesheet instruction: the XML as an indented tree
        Error        // a page in Russian that names the problem
    };

    Kind kind = Kind::Error;
    QByteArray html;
    QByteArray mimeType = "text/html; charset=utf-8";
    // For Kind::Error: the problem in one line (the page says the same).
    QString errorText;
    // For Kind::Transformed: the site the stylesheet came from
    // ("https://host:443"), whose pictures and style sheets the page may
    // load; empty for a stylesheet from a file.
    QByteArray resourceOrigin;
};
