#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>

#include <functional>
#include <memory>

// The pages a preview shows: one or more PDFs one after the other, as the
// parts of a document come in, or the whole document at once.
//
// Reading a PDF's pages takes long for a heavy page (a plan's drawing: over
// 100 ms), and the PDF library does one thing at a time for the whole
// process; so the sizes of the pages and their pictures are read by work
// handed out to run on a thread of its own. Such work holds the PDF it reads,
// which stays while it runs even if the pages are cleared meanwhile; the work
// is let go on the thread that made it (the PDF is an object of that thread).
class PreviewPages : public QObject
{
    Q_OBJECT
public:
    using RenderWork = std::function<QImage()>;
    using SizeWork = std::function<QList<QSizeF>()>;

    explicit PreviewPages(QObject *parent = nullptr);
    ~PreviewPages() override;

    // Adds the pages of pdf after those there are; no PDF adds none.
    void append(const QByteArray &pdf);
    void clear();
    int pageCount() const;
    // page counts from 0 over all the PDFs. The size in points once read;
    // until then that of the first page of its PDF, read as the PDF comes.
    QSizeF pagePointSize(int page) const;
    // The sizes of all the pages, as pagePointSize says.
    QList<QSizeF> pointSizes() const;
    // How many pages from the first have their sizes read.
    int sizesRead() const { return int(m_sizes.size()); }
    // Reads the sizes of at most count pages from sizesRead() on; hand what
    // it gives to takeSizes. Empty when all are read.
    SizeWork sizeWork(int count) const;
    // The sizes that sizeWork, begun at generation, read of the pages from
    // from on; those of pages cleared since are dropped.
    void takeSizes(quint64 generation, int from, const QList<QSizeF> &sizes);
    // Renders page at pixels; a null image for a page there is not.
    RenderWork renderWork(int page, const QSize &pixels) const;
    // Grows at each clear: work begun before one is for pages gone.
    quint64 generation() const { return m_generation; }

Q_SIGNALS:
    // Pages were appended or cleared.
    void pagesChanged();
    // More pages have their sizes read.
    void sizesChanged();

private:
    struct Source;
    const std::shared_ptr<Source> *sourceOf(int page, int *pageInSource) const;

    QList<std::shared_ptr<Source>> m_sources;
    QList<int> m_firstPages; // the first page of each source
    QList<QSizeF> m_sizes;   // of the pages from the first, as far as read
    int m_pageCount = 0;
    quint64 m_generation = 0;
};
