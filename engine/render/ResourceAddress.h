#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// Addresses of stylesheets and the files they name. An address is an absolute,
// percent-encoded URL: http, https or file. libxslt resolves includes and
// document() calls against the address of the stylesheet that names them, so a
// stylesheet's document must carry its address as its URL.
class ResourceAddress
{
public:
    // The address of href as named by the document at documentPath: absolute
    // http(s) and file URLs as they are, anything else relative to the document's
    // folder. Empty, with *error set, for addresses that cannot be loaded.
    static QByteArray resolve(const QString &href, const QString &documentPath, QString *error);

    // Brings an address from libxslt (absolute URL, possibly with raw non-ASCII
    // characters, or a plain local path) to the canonical form.
    static QByteArray normalized(const QByteArray &address);

    static bool isRemote(const QByteArray &address);
    static bool isLocalFile(const QByteArray &address);
    static QString localPath(const QByteArray &address);

    // "scheme://host:port" of an http or https address, the port always
    // given; empty for anything else.
    static QByteArray origin(const QByteArray &address);
    static QByteArray origin(const QUrl &url);

    // Readable form for messages: percent-decoded.
    static QString forDisplay(const QByteArray &address);
};
