#include "ui/print/PreviewPages.h"

#include <QBuffer>
#include <QPdfDocument>

struct PreviewPages::Source
{
    QBuffer buffer;
    QPdfDocument document;
};

PreviewPages::PreviewPages(QObject *parent) : QObject(parent) {}

PreviewPages::~PreviewPages()
{
    clear();
}

void PreviewPages::append(const QByteArray &pdf)
{
    auto *source = new Source;
    source->buffer.setData(pdf);
    source->buffer.open(QIODevice::ReadOnly);
    source->document.load(&source->buffer);
    if (source->document.pageCount() > 0)
        m_sources.append(source);
    else
        delete source;
}

void PreviewPages::clear()
{
    for (Source *source : std::as_const(m_sources)) {
        source->document.close();
        delete source;
    }
    m_sources.clear();
}

int PreviewPages::pageCount() const
{
    int count = 0;
    for (const Source *source : m_sources)
        count += source->document.pageCount();
    return count;
}

PreviewPages::Source *PreviewPages::sourceOf(int page, int *pageInSource) const
{
    for (Source *source : m_sources) {
        if (page < source->document.pageCount()) {
            *pageInSource = page;
            return source;
        }
        page -= source->document.pageCount();
    }
    return nullptr;
}

QSizeF PreviewPages::pagePointSize(int page) const
{
    int inSource = 0;
    const Source *source = sourceOf(page, &inSource);
    return source ? source->document.pagePointSize(inSource) : QSizeF();
}

QImage PreviewPages::render(int page, const QSize &pixels) const
{
    int inSource = 0;
    Source *source = sourceOf(page, &inSource);
    return source ? source->document.render(inSource, pixels) : QImage();
}
