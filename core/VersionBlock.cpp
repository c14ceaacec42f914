/*
 * Finds a version block among arbitrary bytes and decodes it. find() locates the marker, and
 * decode() accepts the place when the signature matches and both string slots are well formed;
 * otherwise the search resumes one byte further on.
 */
#include "core/VersionBlock.h"

#include <algorithm>
#include <functional>

std::optional<VersionBlock> VersionBlock::find(const char *data, qint64 length)
{
    const char *const end = data + length;
    // The pattern is 16 bytes: 15 letters and the array's closing zero.
    const std::boyer_moore_horspool_searcher searcher(std::begin(marker), std::end(marker));
    // The marker also occurs where the reader keeps it: a hit counts only when
    // a well-formed block follows it.
    for (const char *at = data; at < end; ++at) {
        at = std::search(at, end, searcher);
        // A block takes 16 + 20 + 64 = 100 bytes; any later hit would have even fewer left, so the
        // search can end.
        if (at == end || end - at < size)
            return std::nullopt;
        if (auto block = decode(at))
            return block;
    }
    return std::nullopt;
}

std::optional<VersionBlock> VersionBlock::decode(const char *at)
{
    if (wordAt(at + signatureOffset) != signature)
        return std::nullopt;
    const std::optional<QByteArray> fileString = stringAt(at + stringsOffset);
    const std::optional<QByteArray> productString = stringAt(at + stringsOffset + stringSize);
    if (!fileString || !productString)
        return std::nullopt;
    VersionBlock block;
    block.m_fileVersionMS = wordAt(at + signatureOffset + 4);
    block.m_fileVersionLS = wordAt(at + signatureOffset + 8);
    block.m_productVersionMS = wordAt(at + signatureOffset + 12);
    block.m_productVersionLS = wordAt(at + signatureOffset + 16);
    block.m_fileVersionString = *fileString;
    block.m_productVersionString = *productString;
    return block;
}

quint32 VersionBlock::wordAt(const char *at)
{
    quint32 value = 0;
    // Starts at the highest byte: 01 00 02 00 gives 0x00020001. The unsigned cast keeps bytes from
    // 0x80 up from being sign-extended.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

std::optional<QByteArray> VersionBlock::stringAt(const char *at)
{
    // A slot holds the text and zeros after it, and at least one zero.
    const char *const end = at + stringSize;
    const char *const textEnd = std::find(at, end, '\0');
    // A slot with all 32 bytes in use is rejected; 31 is the longest text.
    if (textEnd == end || std::any_of(textEnd, end, [](char c) { return c != '\0'; }))
        return std::nullopt;
    return QByteArray(at, textEnd - at);
}
