#pragma once

#include <QByteArray>
#include <QString>

// What the code of a stylesheet may load, judged for each part of it by
// where that part itself came from:
// - the user's own templates (the template folder) may load files and web
//   addresses;
// - code fetched from a site, or a local copy of a site's file in the
//   stylesheet folder (which stands for that site), may load only from that
//   site: neither the user's files nor another server, such as one on the
//   local network, whose data it could then put into the page;
// - any other file came with the data (beside the extract, inside a
//   delivery): it may read only files in its own folder and below it (its
//   parts and dictionaries), and nothing from the network, so that it can
//   neither show the user's other files nor send anything out;
// - a built-in template may load only built-in templates.
class StylesheetAccessPolicy
{
public:
    // templateDir: the user's own templates; stylesheetDir: local copies of
    // sites laid out as <host>/<path>. Either may be empty.
    explicit StylesheetAccessPolicy(const QString &templateDir = {}, const QString &stylesheetDir = {});

    // Why the stylesheet part at codeAddress may not load target, in Russian;
    // empty when it may. Both are canonical addresses (see ResourceAddress);
    // an empty codeAddress stands for code whose address is not known, which
    // may load nothing.
    QString refusal(const QByteArray &codeAddress, const QByteArray &target) const;

    // Parts with the same zone get the same answer for every target; empty
    // for an address of unknown standing.
    QByteArray zone(const QByteArray &codeAddress) const;

private:
    enum class Source { Unknown, BuiltIn, UserTemplate, Site, SiteCopy, Data };
    struct Standing
    {
        Source source = Source::Unknown;
        QString folder;  // SiteCopy, Data: the files it may read
        QByteArray site; // Site: its origin; SiteCopy: the host it stands for
    };

    Standing standingOf(const QByteArray &codeAddress) const;
    static QString siteCopyRefusal(const Standing &code, const QByteArray &codeAddress, const QByteArray &target);
    static QString dataRefusal(const Standing &code, const QByteArray &codeAddress, const QByteArray &target);

    QString m_templateDir;
    QString m_stylesheetDir;
};
