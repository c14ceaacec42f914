#pragma once

#include <QString>

#include <dirent.h>

// A folder opened for reading its entries with the system's own calls, in the
// order the system gives them; the folder is closed when the object goes.
class FolderEntries
{
public:
    // Opens the folder at a path; isOpen() says whether that worked.
    explicit FolderEntries(const QString &path);
    // Reads the folder behind an open descriptor, which stays the caller's.
    static FolderEntries ofDescriptor(int folder);
    FolderEntries(FolderEntries &&other) noexcept;
    FolderEntries(const FolderEntries &) = delete;
    FolderEntries &operator=(const FolderEntries &) = delete;
    FolderEntries &operator=(FolderEntries &&) = delete;
    ~FolderEntries();

    bool isOpen() const { return m_folder != nullptr; }
    // The open folder's descriptor, for calls relative to it (fstatat, openat).
    int descriptor() const;
    // The next entry, or null at the end (also when the folder is not open).
    const dirent *next();

private:
    explicit FolderEntries(DIR *folder) : m_folder(folder) {}

    DIR *m_folder = nullptr;
};
