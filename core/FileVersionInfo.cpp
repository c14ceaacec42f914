/*
 * Reads a file's version numbers by one of two routes chosen at compile time: the Windows version
 * API, or a search through the file's bytes for a stored block. Both routes end in the two-number
 * constructor, the only place that marks an object valid. Each failure returns a default object
 * instead, so callers check isValid() or get an empty text.
 */
#include "core/FileVersionInfo.h"

#include "core/VersionBlock.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <vector>
#endif

FileVersionInfo::FileVersionInfo(quint32 fileVersionMS, quint32 fileVersionLS)
    : m_valid(true), m_fileVersionMS(fileVersionMS), m_fileVersionLS(fileVersionLS)
{}

FileVersionInfo FileVersionInfo::read(const QString &fileName)
{
#ifdef Q_OS_WIN
    return readResource(fileName);
#else
    return readStoredBlock(fileName);
#endif
}

QString FileVersionInfo::fileVersionText(bool majorMinorOnly) const
{
    if (!m_valid)
        return {};
    // Each 32-bit word packs two 16-bit numbers, the upper half first: 0x00020005 gives "2.5", and
    // a second word of 0x0001000A adds ".1.10".
    const auto high = [](quint32 word) { return QString::number(word >> 16); };
    const auto low = [](quint32 word) { return QString::number(word & 0xFFFFu); };
    QString text = high(m_fileVersionMS) + QLatin1Char('.') + low(m_fileVersionMS);
    if (!majorMinorOnly)
        text += QLatin1Char('.') + high(m_fileVersionLS) + QLatin1Char('.') + low(m_fileVersionLS);
    return text;
}

FileVersionInfo FileVersionInfo::readStoredBlock(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return {};
    std::optional<VersionBlock> block;
    // Mapping avoids copying the whole file into memory; where it fails, the file is read instead.
    // The mapping lasts only as long as the file object.
    if (const uchar *mapped = file.map(0, file.size())) {
        block = VersionBlock::find(reinterpret_cast<const char *>(mapped), file.size());
    } else {
        const QByteArray bytes = file.readAll();
        block = VersionBlock::find(bytes.constData(), bytes.size());
    }
    if (!block)
        return {};
    return FileVersionInfo(block->fileVersionMS(), block->fileVersionLS());
}

#ifdef Q_OS_WIN
FileVersionInfo FileVersionInfo::readResource(const QString &fileName)
{
    const std::wstring path = fileName.toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return {};
    // The query sets this to point into block, so the buffer must stay alive until both numbers
    // have been read.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) || !fixed)
        return {};
    return FileVersionInfo(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}
#else
FileVersionInfo FileVersionInfo::readResource(const QString &)
{
    return {};
}
#endif
