#pragma once

#include <QList>
#include <QRect>
#include <QSizeF>

#include <utility>

// Where a preview's pages go, from their sizes alone: in a column, or in
// rows of as many pages as fit the width (a grid); with a gap between the
// pages and round them, each row centred in the width.
class PreviewPageLayout
{
public:
    static constexpr int kGap = 12; // pixels

    // sizes of the pages in points; zoom in pixels per point; width: of the
    // view, in pixels.
    void lay(const QList<QSizeF> &sizes, qreal zoom, int width, bool grid);

    int pageCount() const { return int(m_rects.size()); }
    int columns() const { return m_columns; }
    // page from 0.
    QRect pageRect(int page) const { return m_rects.value(page); }
    QSize contentSize() const { return m_content; }
    // The pages whose rows cross area, {first, last}; first > last for none.
    std::pair<int, int> pagesIn(const QRect &area) const;
    // The page nearest to point; -1 with no pages.
    int pageNear(const QPoint &point) const;

    // The widest and the tallest of sizes.
    static QSizeF largest(const QList<QSizeF> &sizes);

private:
    QList<QRect> m_rects;
    QList<int> m_rowFirst; // the first page of each row
    QList<int> m_rowTop;
    QList<int> m_rowBottom; // just past the row
    QSize m_content;
    int m_columns = 1;
};
