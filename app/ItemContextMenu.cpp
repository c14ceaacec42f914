/*
 * Offers a context menu for a list of paths: open them, show their folders, or copy them as text.
 * The constructor connects three actions to slots that read the stored list, so an entry acts on
 * the whole selection. popupFor is the way in: it creates the menu and returns while the menu is
 * still open.
 */
#include "app/ItemContextMenu.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QUrl>

ItemContextMenu::ItemContextMenu(const QStringList &paths, QWidget *parent)
    : QMenu(parent), m_paths(paths)
{
    setObjectName(QStringLiteral("itemContextMenu"));
    QAction *open = addAction(QStringLiteral("Открыть"));
    open->setObjectName(QStringLiteral("itemOpen"));
    connect(open, &QAction::triggered, this, &ItemContextMenu::openWithSystem);
    QAction *show = addAction(QStringLiteral("Показать в папке"));
    show->setObjectName(QStringLiteral("itemShowFolder"));
    connect(show, &QAction::triggered, this, &ItemContextMenu::showContainingFolder);
    addSeparator();
    QAction *copy = addAction(m_paths.size() > 1 ? QStringLiteral("Копировать пути")
                                                 : QStringLiteral("Копировать путь"));
    copy->setObjectName(QStringLiteral("itemCopyPaths"));
    connect(copy, &QAction::triggered, this, &ItemContextMenu::copyPaths);
}

void ItemContextMenu::popupFor(const QStringList &paths, const QPoint &globalPos, QWidget *parent)
{
    if (paths.isEmpty())
        return;
    auto *menu = new ItemContextMenu(paths, parent);
    // popup() does not wait for a choice, so the menu must outlive this call; the attribute
    // deletes it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void ItemContextMenu::openWithSystem()
{
    for (const QString &path : std::as_const(m_paths))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ItemContextMenu::showContainingFolder()
{
    QSet<QString> folders;
    // The set keeps one entry per folder: three files, two of them in the same folder, lead to two
    // open requests.
    for (const QString &path : std::as_const(m_paths))
        folders.insert(QFileInfo(path).absolutePath());
    for (const QString &folder : std::as_const(folders))
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void ItemContextMenu::copyPaths()
{
    QGuiApplication::clipboard()->setText(m_paths.join(QLatin1Char('\n')));
}
