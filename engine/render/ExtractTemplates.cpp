#include "engine/render/ExtractTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <libxml/tree.h>

namespace {

const QByteArray builtInPrefix = QByteArrayLiteral("qrc:/norvalis/templates/");
const QString resourceFolder = QStringLiteral(":/norvalis/templates/");

// Root names that can stand as a file name as they are; anything else has no template.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]{0,200}$"));
    return plain.match(name).hasMatch();
}

// The template a root of a family with more than one root name shares:
// "extract_transfer_rights*" are the one form of transfers of rights.
QString familyTemplate(const QString &rootName)
{
    if (rootName.startsWith(QLatin1String("extract_transfer_rights")))
        return QStringLiteral("extract_transfer_rights_property.xsl");
    return {};
}

} // namespace

QByteArray ExtractTemplates::addressFor(const _xmlDoc *doc, const QString &templateDir)
{
    const xmlNode *root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root || !root->name)
        return {};
    return addressFor(QString::fromUtf8(reinterpret_cast<const char *>(root->name)), templateDir);
}

QByteArray ExtractTemplates::addressFor(const QString &rootName, const QString &templateDir)
{
    if (!isPlainName(rootName))
        return {};
    const QString fileName = rootName + QStringLiteral(".xsl");
    if (!templateDir.isEmpty()) {
        const QFileInfo own(QDir(templateDir).filePath(fileName));
        if (own.isFile())
            return QUrl::fromLocalFile(own.absoluteFilePath()).toEncoded();
    }
    // Only the registry's extracts have built-in entries; the other built-in
    // files are parts of those and no document of their own.
    if (!rootName.startsWith(QLatin1String("extract_")))
        return {};
    if (QFile::exists(resourceFolder + fileName))
        return builtInAddress(fileName);
    const QString family = familyTemplate(rootName);
    return family.isEmpty() ? QByteArray() : builtInAddress(family);
}

QByteArray ExtractTemplates::builtInAddress(const QString &fileName)
{
    return builtInPrefix + QUrl::toPercentEncoding(fileName);
}

bool ExtractTemplates::isBuiltIn(const QByteArray &address)
{
    return address.startsWith("qrc:");
}

std::optional<QByteArray> ExtractTemplates::builtInBytes(const QByteArray &address)
{
    if (!address.startsWith(builtInPrefix))
        return std::nullopt;
    const QString fileName = QUrl::fromPercentEncoding(address.mid(builtInPrefix.size()));
    if (!isPlainName(fileName))
        return std::nullopt;
    QFile file(resourceFolder + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
