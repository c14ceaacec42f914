#pragma once

#include <QImage>
#include <QWidget>

// The banner strip of the main window: one of two advertising pictures,
// centred on a band of the colour of its background. Each tick shows the other
// picture; a click opens the web site of the picture shown. The tag tells which
// picture that is: 0 the first, 1 the second.
class BannerImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    // Colours are platform colour values: red in the low byte, then green, then blue.
    static constexpr quint32 startColor = 3947323;
    static constexpr quint32 firstPictureColor = 3881788;
    static constexpr quint32 secondPictureColor = 1052752;

    explicit BannerImage(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    quint32 styleColor() const { return m_styleColor; }
    void setStyleColor(quint32 value);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);

    // Where the picture is drawn: centred, at its own size while it fits,
    // shrunk in proportion when the strip is smaller.
    QRect pictureRect() const;

    // The folder whose "Banner1" and "Banner2" pictures the ticks load.
    void setPictureFolder(const QString &folder) { m_pictureFolder = folder; }

    // Shows the other picture, decoded anew from its resource. A picture that
    // cannot be loaded raises AppError and leaves the banner as it was.
    void tick();
    // Opens the web site that belongs to the picture shown.
    void click();

    QSize sizeHint() const override;

Q_SIGNALS:
    // A click anywhere on the strip, on the picture or on the band beside it.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage loadPicture(const QString &name) const;

    int m_tag = 0;
    quint32 m_styleColor = startColor;
    QImage m_picture;
    QString m_pictureFolder = QStringLiteral(":/images");
};
