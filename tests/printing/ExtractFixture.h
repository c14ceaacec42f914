#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder of small extracts that render through a local stylesheet.
class ExtractFixture
{
public:
    ExtractFixture()
    {
        write(QStringLiteral("style.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
              "<xsl:template match=\"/\"><html><body><h1>Выписка <xsl:value-of select=\"/Extract/Name\"/></h1>"
              "<p>Кадастровый номер 77:01:0001001:1</p></body></html></xsl:template>"
              "</xsl:stylesheet>");
    }

    QString path() const { return m_dir.path(); }

    // An extract of four sheets, "Лист 1" to "Лист 4", one a page; lead is
    // the style of the block that holds them (the old stylesheets force a
    // page break before it) and before is what comes ahead of that block.
    QString sheets(const QString &fileName, const QByteArray &lead = {}, const QByteArray &before = {})
    {
        QByteArray body;
        for (int sheet = 1; sheet <= 4; ++sheet)
            body += "<div style=\"page-break-after: always\">Лист " + QByteArray::number(sheet) + "</div>";
        const QByteArray style = fileName.toUtf8() + ".xsl";
        write(QString::fromUtf8(style),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
              "<xsl:template match=\"/\"><html><body>"
                  + before + "<div style=\"" + lead + "\">" + body
                  + "</div></body></html></xsl:template></xsl:stylesheet>");
        return write(fileName, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<?xml-stylesheet type=\"text/xsl\" href=\""
                                   + style + "\"?>\n<Extract/>\n");
    }

    QString write(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
    }

    QString extract(const QString &fileName, const QByteArray &name)
    {
        return write(fileName, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<?xml-stylesheet type=\"text/xsl\" href=\"style.xsl\"?>\n"
                               "<Extract><Name>"
                                   + name + "</Name></Extract>\n");
    }

private:
    QTemporaryDir m_dir;
};
