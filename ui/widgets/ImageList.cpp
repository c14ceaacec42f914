/*
 * Builds icons by rendering SVG resources at each wanted pixel size instead of scaling one bitmap.
 * Command icons are found by index through resourcePath(), and both icon builders draw through
 * renderSvg().
 */
#include "ui/widgets/ImageList.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

QImage renderSvg(const QString &path, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; this fill also makes an SVG that fails to load come
    // out fully transparent.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QString ImageList::resourcePath(int index)
{
    // Index 4 gives the prefix "04-", so the file is matched by number whatever the rest of its
    // name.
    const QString prefix = QStringLiteral("%1-").arg(index, 2, 10, QLatin1Char('0'));
    const QStringList names = QDir(QStringLiteral(":/icons")).entryList({prefix + QStringLiteral("*.svg")});
    return names.isEmpty() ? QString() : QStringLiteral(":/icons/") + names.first();
}

QImage ImageList::image(int index, int size)
{
    return renderSvg(resourcePath(index), size);
}

QIcon ImageList::icon(int index)
{
    QIcon icon;
    for (int size : {16, 32})
        icon.addPixmap(QPixmap::fromImage(image(index, size)));
    return icon;
}

QIcon ImageList::programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(QPixmap::fromImage(renderSvg(QStringLiteral(":/icons/norvalis.svg"), size)));
    return icon;
}
