/*
 * Wraps a system directory stream that has one owner, which closes it on destruction. A failed
 * open leaves a null stream, which the methods accept.
 */
#include "core/FolderEntries.h"

#include <QFile>

#include <unistd.h>

FolderEntries::FolderEntries(const QString &path) : m_folder(::opendir(QFile::encodeName(path).constData())) {}

FolderEntries FolderEntries::ofDescriptor(int folder)
{
    // A copy of the descriptor: closing the listing must not close the caller's.
    const int listing = folder < 0 ? -1 : ::dup(folder);
    // On success the stream owns the copied descriptor and closes it; on failure it must be closed
    // here. The copy shares its reading position with the caller's descriptor.
    DIR *open = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!open && listing >= 0)
        ::close(listing);
    return FolderEntries(open);
}

FolderEntries::FolderEntries(FolderEntries &&other) noexcept : m_folder(other.m_folder)
{
    // Otherwise both destructors would close the same stream.
    other.m_folder = nullptr;
}

FolderEntries::~FolderEntries()
{
    if (m_folder)
        ::closedir(m_folder);
}

int FolderEntries::descriptor() const
{
    return m_folder ? ::dirfd(m_folder) : -1;
}

const dirent *FolderEntries::next()
{
    return m_folder ? ::readdir(m_folder) : nullptr;
}
