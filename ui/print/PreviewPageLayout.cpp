/*
 * Turns page sizes in points into pixel rectangles, then tells which pages an area crosses or a
 * point is nearest to. lay() has to run first: it rebuilds the rectangles and the first page, top
 * and bottom of each row, which the two lookups search. Rows are stored from top to bottom without
 * overlapping, and the binary searches depend on that order.
 */
#include "ui/print/PreviewPageLayout.h"

#include <algorithm>
#include <cmath>

QSizeF PreviewPageLayout::largest(const QList<QSizeF> &sizes)
{
    QSizeF most;
    for (const QSizeF &size : sizes)
        most = most.expandedTo(size);
    return most;
}

void PreviewPageLayout::lay(const QList<QSizeF> &sizes, qreal zoom, int width, bool grid)
{
    m_rects.clear();
    m_rowFirst.clear();
    m_rowTop.clear();
    m_rowBottom.clear();
    // At least one pixel, so that an empty size still gets a rectangle.
    const auto pixels = [zoom](qreal points) { return qMax(1, int(std::lround(points * zoom))); };
    const QSizeF most = largest(sizes);
    const int cell = pixels(most.width());
    // n columns take n cells and n + 1 gaps. With width 1000 and cell 300 that is 988 / 312 = 3
    // columns, a row of 948 pixels and a left edge at 26 + 12 = 38.
    m_columns = grid ? qMax(1, (width - kGap) / (cell + kGap)) : 1;
    // No more columns than pages, so that a few pages are centred as a full row; never 0, as the
    // loop over rows steps by it.
    m_columns = qMax(1, qMin(m_columns, int(sizes.size())));
    const int rowWidth = m_columns * cell + (m_columns + 1) * kGap;
    m_content.setWidth(qMax(width, rowWidth));
    const int left = (m_content.width() - rowWidth) / 2 + kGap;
    m_rects.reserve(sizes.size());
    int top = kGap;
    for (int first = 0; first < sizes.size(); first += m_columns) {
        int bottom = top;
        const int end = qMin(int(sizes.size()), first + m_columns);
        for (int page = first; page < end; ++page) {
            const QSize size(pixels(sizes[page].width()), pixels(sizes[page].height()));
            const int x = left + (page - first) * (cell + kGap) + (cell - size.width()) / 2;
            m_rects.append(QRect(QPoint(x, top), size));
            bottom = qMax(bottom, top + size.height());
        }
        m_rowFirst.append(first);
        m_rowTop.append(top);
        m_rowBottom.append(bottom);
        top = bottom + kGap;
    }
    m_content.setHeight(sizes.isEmpty() ? 0 : top);
}

std::pair<int, int> PreviewPageLayout::pagesIn(const QRect &area) const
{
    // The first row that ends below the area's top, the last that begins above its bottom.
    const int firstRow =
        int(std::upper_bound(m_rowBottom.cbegin(), m_rowBottom.cend(), area.top()) - m_rowBottom.cbegin());
    const int lastRow =
        int(std::upper_bound(m_rowTop.cbegin(), m_rowTop.cend(), area.bottom()) - m_rowTop.cbegin()) - 1;
    // An area wholly inside a gap ends here: with rows at 12 to 112 and 124 to 224, an area from
    // 112 to 123 gives first row 1 and last row 0.
    if (firstRow > lastRow)
        return {0, -1};
    const int last = lastRow + 1 < m_rowFirst.size() ? m_rowFirst[lastRow + 1] - 1 : pageCount() - 1;
    return {m_rowFirst[firstRow], last};
}

int PreviewPageLayout::pageNear(const QPoint &point) const
{
    if (m_rects.isEmpty())
        return -1;
    // The row the point is in, or the one after the gap it is in, or the last.
    int row = int(std::lower_bound(m_rowBottom.cbegin(), m_rowBottom.cend(), point.y()) - m_rowBottom.cbegin());
    row = qMin(row, int(m_rowFirst.size()) - 1);
    // In a gap the closer row wins, the lower one on a tie: between 112 and 124, y = 117 goes up
    // and 118 goes down.
    if (row > 0 && point.y() - m_rowBottom[row - 1] < m_rowTop[row] - point.y())
        --row;
    const int end = row + 1 < m_rowFirst.size() ? m_rowFirst[row + 1] : pageCount();
    int nearest = m_rowFirst[row];
    const auto distance = [&point](const QRect &rect) {
        return point.x() < rect.left() ? rect.left() - point.x() : qMax(0, point.x() - rect.right());
    };
    // Only the horizontal distance counts within the row; on a tie the page further left stays.
    for (int page = nearest + 1; page < end; ++page) {
        if (distance(m_rects[page]) < distance(m_rects[nearest]))
            nearest = page;
    }
    return nearest;
}
