/*
 * Joins several PDFs into one run of pages numbered from 0 and hands out the slow reading of sizes
 * and pictures as functions to be run elsewhere. append() and clear() change the list; sourceOf()
 * turns a page number into a PDF and a page within it. Sizes come back through takeSizes(), which
 * extends a list that grows from the first page without holes.
 */
#include "ui/print/PreviewPages.h"

#include <QBuffer>
#include <QPdfDocument>

#include <algorithm>

struct PreviewPages::Source
{
    // Declared before the document that reads from it, so that it is destroyed after it.
    QBuffer buffer;
    QPdfDocument document;
    int pageCount = 0;
    QSizeF firstPageSize;
};

PreviewPages::PreviewPages(QObject *parent) : QObject(parent) {}

PreviewPages::~PreviewPages() = default;

void PreviewPages::append(const QByteArray &pdf)
{
    auto source = std::make_shared<Source>();
    source->buffer.setData(pdf);
    source->buffer.open(QIODevice::ReadOnly);
    source->document.load(&source->buffer);
    source->pageCount = source->document.pageCount();
    if (source->pageCount <= 0)
        return;
    source->firstPageSize = source->document.pagePointSize(0);
    // Taken before the count grows: PDFs of 3 and 2 pages give first pages 0 and 3.
    m_firstPages.append(m_pageCount);
    m_pageCount += source->pageCount;
    m_sources.append(std::move(source));
    Q_EMIT pagesChanged();
}

void PreviewPages::clear()
{
    // Raised before the signal, so that whoever handles it already sees the new generation.
    ++m_generation;
    m_sources.clear();
    m_firstPages.clear();
    m_sizes.clear();
    m_pageCount = 0;
    Q_EMIT pagesChanged();
}

int PreviewPages::pageCount() const
{
    return m_pageCount;
}

const std::shared_ptr<PreviewPages::Source> *PreviewPages::sourceOf(int page, int *pageInSource) const
{
    if (page < 0 || page >= m_pageCount)
        return nullptr;
    const auto next = std::upper_bound(m_firstPages.cbegin(), m_firstPages.cend(), page);
    // The last PDF that begins at or before page. With first pages 0 and 3, page 4 gives index 1
    // and page 1 within it. The pointer returned goes into m_sources, so the callers copy what it
    // points to before the list can change.
    const auto index = int(next - m_firstPages.cbegin()) - 1;
    *pageInSource = page - m_firstPages[index];
    return &m_sources[index];
}

QSizeF PreviewPages::pagePointSize(int page) const
{
    if (page >= 0 && page < m_sizes.size())
        return m_sizes[page];
    int inSource = 0;
    const std::shared_ptr<Source> *source = sourceOf(page, &inSource);
    return source ? (*source)->firstPageSize : QSizeF();
}

QList<QSizeF> PreviewPages::pointSizes() const
{
    QList<QSizeF> sizes = m_sizes;
    sizes.reserve(m_pageCount);
    for (int page = int(m_sizes.size()); page < m_pageCount; ++page)
        sizes.append(pagePointSize(page));
    return sizes;
}

PreviewPages::SizeWork PreviewPages::sizeWork(int count) const
{
    int from = 0;
    const std::shared_ptr<Source> *source = sourceOf(sizesRead(), &from);
    if (!source)
        return {};
    return [source = *source, from, count] {
        QList<QSizeF> sizes;
        // Stops at the end of this PDF even when count is not reached: 300 pages read 256 at a
        // time give 256, then 44, and the next PDF starts a new work.
        for (int page = from; page < source->pageCount && sizes.size() < count; ++page)
            sizes.append(source->document.pagePointSize(page));
        return sizes;
    };
}

void PreviewPages::takeSizes(quint64 generation, int from, const QList<QSizeF> &sizes)
{
    // Sizes that do not continue right where the list ends would land on the wrong pages.
    if (generation != m_generation || from != m_sizes.size() || sizes.isEmpty())
        return;
    m_sizes.append(sizes.mid(0, m_pageCount - from));
    Q_EMIT sizesChanged();
}

PreviewPages::RenderWork PreviewPages::renderWork(int page, const QSize &pixels) const
{
    int inSource = 0;
    const std::shared_ptr<Source> *source = sourceOf(page, &inSource);
    if (!source)
        return [] { return QImage(); };
    return [source = *source, inSource, pixels] { return source->document.render(inSource, pixels); };
}
