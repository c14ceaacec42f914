#pragma once

#include <QHash>
#include <QImage>

// The rendered pictures of a preview's pages, at most one per page, kept
// within a number of bytes: the least recently used go first, but never the
// pages in sight, which stay even past the bound.
class PreviewImageCache
{
public:
    explicit PreviewImageCache(qint64 limitBytes) : m_limit(limitBytes) {}

    qint64 limit() const { return m_limit; }
    void setLimit(qint64 bytes) { m_limit = bytes; }
    qint64 bytes() const { return m_bytes; }
    int count() const { return int(m_images.size()); }

    // The picture of page, or a null one; counts as a use.
    QImage image(int page);
    // The size in pixels of the picture of page, or an empty one; no use.
    QSize imageSize(int page) const { return m_images.value(page).image.size(); }
    // Puts the picture of page in place of the one there was; then lets go
    // of pictures over the bound that are not of pages first to last.
    void put(int page, const QImage &image, int first, int last);
    void trim(int first, int last);
    void clear();

private:
    struct Entry
    {
        QImage image;
        quint64 used = 0;
    };

    QHash<int, Entry> m_images;
    qint64 m_limit;
    qint64 m_bytes = 0;
    quint64 m_uses = 0;
};
