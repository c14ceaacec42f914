#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The text of a settings (INI) file as lines, with the rules of the Windows
// private-profile functions: a line "[name]" opens a section, a line
// "key=value" inside a section is a key, a line starting with ';' is a
// comment; names match without regard to letter case; blanks around names and
// values do not count. The first section of a name and its first key of a
// name are the ones read and written.
//
// A change rewrites only the lines it touches: every other line keeps its
// bytes, line end included, even when they are not valid text. A last line
// without a line end gets one, and nothing more, when a line is added after it.
class ProfileDocument
{
public:
    enum class Encoding { Utf8, Utf8WithBom, Utf16Le, Utf16Be };

    // An empty file, written as UTF-8 without byte-order mark.
    ProfileDocument() = default;

    // A UTF-16 file is recognised by its byte-order mark; anything else is
    // taken as UTF-8, with or without its mark.
    static ProfileDocument fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    Encoding encoding() const { return m_encoding; }

    // The value of the key with blanks around it removed (quotation marks
    // kept); nothing when the section or the key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Replaces the value of the key's line, else adds "key=value" after the
    // section's last key, else adds the section and the key at the end.
    void setValue(const QString &section, const QString &key, const QString &value);

private:
    struct Line
    {
        QString text;     // without the line end
        QString end;      // "\n", "\r\n" or empty for a last line without one
        QByteArray bytes; // the line as read, line end included
        bool edited = false;
    };

    void splitLines(const QByteArray &body);
    QString decode(const QByteArray &bytes) const;
    QByteArray encode(const QString &text) const;
    int unitSize() const;
    char16_t unitAt(const QByteArray &body, int offset) const;

    int findSection(const QString &section) const;
    int sectionEnd(int header) const;
    int findKey(int header, const QString &key) const;
    void insertLine(int index, const QString &text);
    void endLastLine();

    Encoding m_encoding = Encoding::Utf8;
    QByteArray m_byteOrderMark;
    QByteArray m_oddByte; // a UTF-16 file of odd length keeps its last byte
    QString m_lineEnd = QStringLiteral("\n");
    QList<Line> m_lines;
};
