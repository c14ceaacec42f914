#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <optional>

// The version information that the build stores with an executable where the
// system has no version resources: a block of bytes that begins with a marker,
// kept in a section of its own and found again by scanning the file. Its
// numbers are little-endian double words, as in a Windows fixed file-information
// record; the two version strings follow in slots of fixed size.
class VersionBlock
{
public:
    // The four numbers of a version, most significant first.
    struct Numbers
    {
        quint16 major;
        quint16 minor;
        quint16 release;
        quint16 build;
    };

    static constexpr char marker[16] = "NorvalisVersion";
    static constexpr quint32 signature = 0xFEEF04BDu;
    static constexpr int stringSize = 32;
    static constexpr int size = int(sizeof marker) + 5 * 4 + 2 * stringSize;
    using Bytes = std::array<char, size>;

    // The block for the given versions; strings longer than a slot are cut.
    static constexpr Bytes encode(Numbers fileVersion, Numbers productVersion, const char *fileVersionString,
                                  const char *productVersionString);

    // The first well-formed block in `data`; nothing when it holds none.
    static std::optional<VersionBlock> find(const char *data, qint64 length);

    quint32 fileVersionMS() const { return m_fileVersionMS; }
    quint32 fileVersionLS() const { return m_fileVersionLS; }
    quint32 productVersionMS() const { return m_productVersionMS; }
    quint32 productVersionLS() const { return m_productVersionLS; }
    QByteArray fileVersionString() const { return m_fileVersionString; }
    QByteArray productVersionString() const { return m_productVersionString; }

private:
    static constexpr int signatureOffset = int(sizeof marker);
    static constexpr int stringsOffset = signatureOffset + 5 * 4;

    static constexpr void putWord(Bytes &bytes, int offset, quint32 value);
    static constexpr void putString(Bytes &bytes, int offset, const char *text);
    static quint32 wordAt(const char *at);
    static std::optional<QByteArray> stringAt(const char *at);
    static std::optional<VersionBlock> decode(const char *at);

    quint32 m_fileVersionMS = 0;
    quint32 m_fileVersionLS = 0;
    quint32 m_productVersionMS = 0;
    quint32 m_productVersionLS = 0;
    QByteArray m_fileVersionString;
    QByteArray m_productVersionString;
};

constexpr void VersionBlock::putWord(Bytes &bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

constexpr void VersionBlock::putString(Bytes &bytes, int offset, const char *text)
{
    for (int i = 0; i < stringSize - 1 && text[i] != '\0'; ++i)
        bytes[offset + i] = text[i];
}

constexpr VersionBlock::Bytes VersionBlock::encode(Numbers fileVersion, Numbers productVersion,
                                                   const char *fileVersionString, const char *productVersionString)
{
    Bytes bytes{};
    for (int i = 0; i < int(sizeof marker); ++i)
        bytes[i] = marker[i];
    putWord(bytes, signatureOffset, signature);
    putWord(bytes, signatureOffset + 4, quint32(fileVersion.major) << 16 | fileVersion.minor);
    putWord(bytes, signatureOffset + 8, quint32(fileVersion.release) << 16 | fileVersion.build);
    putWord(bytes, signatureOffset + 12, quint32(productVersion.major) << 16 | productVersion.minor);
    putWord(bytes, signatureOffset + 16, quint32(productVersion.release) << 16 | productVersion.build);
    putString(bytes, stringsOffset, fileVersionString);
    putString(bytes, stringsOffset + stringSize, productVersionString);
    return bytes;
}
