/*
 * Paints a band with one of two pictures centred on it, swaps the picture on each tick and opens a
 * web site for a click. The tag is the shared state: tick() moves it together with the picture and
 * the colour, and click() reads it to choose the site. The mouse handlers only emit clicked();
 * calling tick() and click() is left to the owner.
 */
#include "app/banner/BannerImage.h"

#include "core/AppError.h"
#include "core/BuildSettings.h"
#include "ui/widgets/UrlOpener.h"

#include <QDir>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The lowest byte is red: 1052752 (0x101050) gives red 80, green 16, blue 16. Read as RRGGBB, red
// and blue would change places.
QColor colorOfValue(quint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

BannerImage::BannerImage(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Qt no longer clears the background, so paintEvent() has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The copy of the first picture kept with the main window's layout.
    m_picture = QImage(QStringLiteral(":/images/formMain/imgBanner.png"));
}

void BannerImage::setStyleColor(quint32 value)
{
    m_styleColor = value;
    update();
}

void BannerImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    updateGeometry();
    update();
}

QRect BannerImage::pictureRect() const
{
    QSize shown = m_picture.size();
    // An 800 by 100 picture in a 400 by 100 strip becomes 400 by 50, placed at (0, 25).
    if (shown.width() > width() || shown.height() > height())
        shown = shown.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void BannerImage::tick()
{
    const bool toFirst = m_tag == 1;
    // Loading comes first because it can throw: tag, colour and picture then still belong
    // together.
    const QImage picture = loadPicture(toFirst ? QStringLiteral("Banner1") : QStringLiteral("Banner2"));
    setStyleColor(toFirst ? firstPictureColor : secondPictureColor);
    m_tag = toFirst ? 0 : 1;
    setPicture(picture);
}

void BannerImage::click()
{
    UrlOpener::open(m_tag == 1 ? BuildSettings::makerSite() : BuildSettings::secondSite());
}

QImage BannerImage::loadPicture(const QString &name) const
{
    // Resource names are matched without regard to case.
    const QFileInfoList entries = QDir(m_pictureFolder).entryInfoList(QDir::Files);
    for (const QFileInfo &entry : entries) {
        if (entry.completeBaseName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QImageReader reader(entry.filePath(), "png");
        const QImage picture = reader.read();
        if (picture.isNull())
            throw AppError(QStringLiteral("Рисунок %1 повреждён: %2").arg(name, reader.errorString()));
        return picture;
    }
    throw AppError(QStringLiteral("Ресурс %1 не найден").arg(name));
}

QSize BannerImage::sizeHint() const
{
    return m_picture.size();
}

void BannerImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorOfValue(m_styleColor));
    const QRect target = pictureRect();
    if (target.size() != m_picture.size())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

void BannerImage::mousePressEvent(QMouseEvent *event)
{
    // Accepting the left press makes the release arrive here too; other buttons pass on to the
    // parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void BannerImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
