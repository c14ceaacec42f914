#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Whether the scripts of a page that a stylesheet made may run. The
// registry's old stylesheets draw their plans with scripts, so the scripts of
// the registry's own code run; nobody else's do. A page runs its scripts only
// when every part of its stylesheet came
// - over https from a listed host or from a subdomain of one, or
// - from the stylesheet folder's copy of such a host's file
//   (<stylesheet folder>/<host>/…).
// Code fetched over plain http may have been changed on its way; code that
// came with the data, the user's own templates and the built-in templates
// (which have no scripts) keep scripts off.
class ScriptPermission
{
public:
    // hosts: host names, any letter case; stylesheetDir: local copies of
    // sites laid out as <host>/<path>, may be empty; templateDir: the user's
    // own templates, only to name them in the reason.
    ScriptPermission(const QStringList &hosts, const QString &stylesheetDir, const QString &templateDir = {});

    // Why a page made by a stylesheet of these parts (canonical addresses,
    // see ResourceAddress) may not run scripts, in Russian, as a phrase that
    // can follow "Сценарии страницы не запущены: "; empty when it may.
    QString refusal(const QList<QByteArray> &parts) const;
    bool allows(const QList<QByteArray> &parts) const { return refusal(parts).isEmpty(); }

    // The hosts named in a setting's value: separated by commas, semicolons
    // or white space, lowered (international names in their ASCII form),
    // without a trailing dot.
    static QStringList hostsFrom(const QString &value);

private:
    QString partRefusal(const QByteArray &part) const;
    QString localPartRefusal(const QByteArray &part) const;
    bool isListed(const QString &name) const;

    QStringList m_hosts;
    QString m_stylesheetDir;
    QString m_templateDir;
};
