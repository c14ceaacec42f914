#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>

class QBuffer;
class QPdfDocument;

// The pages a preview shows: one or more PDFs one after the other, as the
// parts of a document come in, or the whole document at once.
class PreviewPages : public QObject
{
    Q_OBJECT
public:
    explicit PreviewPages(QObject *parent = nullptr);
    ~PreviewPages() override;

    // Adds the pages of pdf after those there are; no PDF adds none.
    void append(const QByteArray &pdf);
    void clear();
    int pageCount() const;
    // page counts from 0 over all the PDFs.
    QSizeF pagePointSize(int page) const;
    QImage render(int page, const QSize &pixels) const;

private:
    struct Source;
    Source *sourceOf(int page, int *pageInSource) const;

    QList<Source *> m_sources;
};
