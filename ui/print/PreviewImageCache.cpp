/*
 * Keeps page images up to a byte limit, dropping the least recently used first. A counter raised
 * by each hit and each put serves as the clock.
 */
#include "ui/print/PreviewImageCache.h"

QImage PreviewImageCache::image(int page)
{
    const auto found = m_images.find(page);
    if (found == m_images.end())
        return QImage();
    found->used = ++m_uses;
    return found->image;
}

void PreviewImageCache::put(int page, const QImage &image, int first, int last)
{
    Entry &entry = m_images[page];
    // A new entry starts with a null image of 0 bytes; replacing 4 MB with 6 MB adds just 2.
    m_bytes += image.sizeInBytes() - entry.image.sizeInBytes();
    entry.image = image;
    entry.used = ++m_uses;
    trim(first, last);
}

void PreviewImageCache::trim(int first, int last)
{
    while (m_bytes > m_limit) {
        auto oldest = m_images.end();
        for (auto entry = m_images.begin(); entry != m_images.end(); ++entry) {
            const bool inSight = entry.key() >= first && entry.key() <= last;
            if (!inSight && (oldest == m_images.end() || entry->used < oldest->used))
                oldest = entry;
        }
        // Only pages in sight are left, and they stay even above the limit.
        if (oldest == m_images.end())
            return;
        m_bytes -= oldest->image.sizeInBytes();
        m_images.erase(oldest);
    }
}

void PreviewImageCache::clear()
{
    m_images.clear();
    m_bytes = 0;
}
