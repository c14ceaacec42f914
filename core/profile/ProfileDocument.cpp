/*
 * Splits the bytes of a settings file into lines, finds or changes a value by section and key, and
 * joins the lines again. fromBytes() settles the encoding before splitLines() runs, because the
 * unit size and the decoding depend on it. A line carries its decoded text for lookups beside its
 * original bytes; toBytes() encodes edited lines anew and copies the others byte for byte, so a
 * change leaves the rest of the file as it was.
 */
#include "core/profile/ProfileDocument.h"

#include <QStringDecoder>

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeMark("\xFF\xFE", 2);
const QByteArray kUtf16BeMark("\xFE\xFF", 2);

// The blanks that the profile functions strip around names and values.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

// The result is a view into the caller's text and is valid no longer than that text.
QStringView trimmed(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A section header "[name]"; a header without ']' runs to the line's end.
std::optional<QStringView> sectionName(const QString &line)
{
    const QStringView text = trimmed(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    // For "[Main] x" the bracket is at 5, so the four characters after the opening one are the
    // name and the rest is ignored.
    const qsizetype close = text.indexOf(u']');
    return trimmed(close < 0 ? text.mid(1) : text.mid(1, close - 1));
}

// The position of the '=' of a key line; -1 for headers, comments, blank and
// other lines.
qsizetype equalsSign(const QString &line)
{
    // The trimmed text serves to classify the line, but the position counts from the untrimmed
    // one, which callers cut: in "  Path = x" it is 7.
    const QStringView text = trimmed(line);
    if (text.isEmpty() || text.startsWith(u'[') || text.startsWith(u';'))
        return -1;
    return line.indexOf(u'=');
}

QStringView keyName(const QString &line, qsizetype equals)
{
    return trimmed(QStringView(line).left(equals));
}

} // namespace

ProfileDocument ProfileDocument::fromBytes(const QByteArray &bytes)
{
    ProfileDocument document;
    if (bytes.startsWith(kUtf16LeMark)) {
        document.m_encoding = Encoding::Utf16Le;
        document.m_byteOrderMark = kUtf16LeMark;
    } else if (bytes.startsWith(kUtf16BeMark)) {
        document.m_encoding = Encoding::Utf16Be;
        document.m_byteOrderMark = kUtf16BeMark;
    } else if (bytes.startsWith(kUtf8Mark)) {
        document.m_encoding = Encoding::Utf8WithBom;
        document.m_byteOrderMark = kUtf8Mark;
    }
    QByteArray body = bytes.mid(document.m_byteOrderMark.size());
    // UTF-16 needs whole pairs: of a 7-byte body, 6 bytes are split into lines and the last is put
    // aside for toBytes() to give back.
    if (body.size() % document.unitSize() != 0) {
        document.m_oddByte = body.right(1);
        body.chop(1);
    }
    document.splitLines(body);
    return document;
}

void ProfileDocument::splitLines(const QByteArray &body)
{
    const int unit = unitSize();
    bool lineEndKnown = false;
    int start = 0;
    while (start < body.size()) {
        int next = start;
        // Moves by whole units, so a 0x0A that is half of another UTF-16 character does not end
        // the line.
        while (next < body.size() && unitAt(body, next) != u'\n')
            next += unit;
        Line line;
        int contentEnd = next;
        if (next < body.size()) {
            next += unit;
            // The first condition keeps the look back inside this line. A '\r' without '\n' after
            // it ends no line and stays in the text.
            const bool crlf = contentEnd > start && unitAt(body, contentEnd - unit) == u'\r';
            contentEnd -= crlf ? unit : 0;
            line.end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
            // The file's first line end becomes the one for inserted lines, even if later lines
            // differ.
            if (!lineEndKnown)
                m_lineEnd = line.end;
            lineEndKnown = true;
        }
        line.text = decode(body.mid(start, contentEnd - start));
        // Unlike the text, the bytes include the line end.
        line.bytes = body.mid(start, next - start);
        m_lines.append(line);
        start = next;
    }
}

QByteArray ProfileDocument::toBytes() const
{
    QByteArray bytes = m_byteOrderMark;
    for (const Line &line : m_lines)
        bytes += line.edited ? encode(line.text + line.end) : line.bytes;
    return bytes + m_oddByte;
}

int ProfileDocument::unitSize() const
{
    return m_encoding == Encoding::Utf16Le || m_encoding == Encoding::Utf16Be ? 2 : 1;
}

char16_t ProfileDocument::unitAt(const QByteArray &body, int offset) const
{
    const auto byte = [&](int i) { return char16_t(uchar(body[offset + i])); };
    switch (m_encoding) {
    case Encoding::Utf16Le:
        return char16_t(byte(0) | byte(1) << 8);
    case Encoding::Utf16Be:
        return char16_t(byte(0) << 8 | byte(1));
    default:
        return byte(0);
    }
}

QString ProfileDocument::decode(const QByteArray &bytes) const
{
    if (unitSize() == 1) {
        // A byte-order mark inside the file is a character of its line.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return utf8(bytes);
    }
    QString text(bytes.size() / 2, Qt::Uninitialized);
    // Units are copied without checking, so even an unpaired surrogate gets its old bytes back
    // from encode().
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(unitAt(bytes, 2 * i));
    return text;
}

QByteArray ProfileDocument::encode(const QString &text) const
{
    if (unitSize() == 1)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(2 * text.size());
    const bool little = m_encoding == Encoding::Utf16Le;
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes.append(little ? low : high);
        bytes.append(little ? high : low);
    }
    return bytes;
}

int ProfileDocument::findSection(const QString &section) const
{
    // The first match wins: keys under a later section of the same name are not seen.
    for (int i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i].text);
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

int ProfileDocument::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && !sectionName(m_lines[i].text))
        ++i;
    // Either the next header or the number of lines, so an empty section gives header + 1.
    return i;
}

int ProfileDocument::findKey(int header, const QString &key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const qsizetype equals = equalsSign(m_lines[i].text);
        if (equals >= 0 && sameName(keyName(m_lines[i].text, equals), key))
            return i;
    }
    return -1;
}

std::optional<QString> ProfileDocument::value(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    const int line = header < 0 ? -1 : findKey(header, key);
    if (line < 0)
        return std::nullopt;
    const QString &text = m_lines[line].text;
    // Everything after the first '=' belongs to the value: "a=b=c" gives "b=c". A key with nothing
    // after the sign gives an empty string, not nullopt.
    return trimmed(QStringView(text).mid(equalsSign(text) + 1)).toString();
}

void ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const int header = findSection(section);
    if (header < 0) {
        insertLine(int(m_lines.size()), QLatin1Char('[') + section + QLatin1Char(']'));
        // The size is taken afresh, so the key lands below the header just added.
        insertLine(int(m_lines.size()), key + QLatin1Char('=') + value);
        return;
    }
    const int line = findKey(header, key);
    if (line >= 0) {
        Line &existing = m_lines[line];
        // The key keeps its spelling from the file, but blanks around it and the old value go: "
        // Path = old" becomes "Path=new". The line end is held apart and stays.
        existing.text = keyName(existing.text, equalsSign(existing.text)).toString() + u'=' + value;
        existing.edited = true;
        return;
    }
    // A new key goes after the section's last key line, or right below the header if there is
    // none. With the header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, it
    // is inserted at 3, ahead of the blank line.
    int after = header;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (equalsSign(m_lines[i].text) >= 0)
            after = i;
    }
    insertLine(after + 1, key + QLatin1Char('=') + value);
}

// Inserts a new line before index; the line before it gets a line end when it
// was the file's last line without one.
void ProfileDocument::insertLine(int index, const QString &text)
{
    // Just the last line can lack a line end, so inserting further up needs no such care.
    if (index == m_lines.size())
        endLastLine();
    Line line;
    line.text = text;
    line.end = m_lineEnd;
    line.edited = true;
    m_lines.insert(index, line);
}

// Only the line end is added: the line itself keeps its bytes, which need not
// be valid text (a value in another code page).
void ProfileDocument::endLastLine()
{
    if (m_lines.isEmpty() || !m_lines.last().end.isEmpty())
        return;
    Line &last = m_lines.last();
    last.end = m_lineEnd;
    // An edited line is written from its text and end, so setting the end is enough; an unedited
    // one is written from its bytes, which need the end too.
    if (!last.edited)
        last.bytes += encode(m_lineEnd);
}
