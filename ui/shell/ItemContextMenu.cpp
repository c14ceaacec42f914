/*
 * Builds a popup menu over a fixed list of paths and carries out what is chosen. Opening, showing
 * the folder and copying are done here, on the stored paths; the GIS export and the summary table
 * only emit a signal with those paths, so the creator of the menu has to connect to them. popupFor
 * is the way in that also takes care of the menu's lifetime.
 */
#include "ui/shell/ItemContextMenu.h"

#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/UrlOpener.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSet>
#include <QUrl>

ItemContextMenu::ItemContextMenu(const QStringList &paths, QWidget *parent) : QMenu(parent), m_paths(paths)
{
    setObjectName(QStringLiteral("itemContextMenu"));
    QAction *open = addAction(QStringLiteral("Открыть"));
    open->setObjectName(QStringLiteral("itemOpen"));
    connect(open, &QAction::triggered, this, &ItemContextMenu::openWithSystem);
    QAction *show = addAction(QStringLiteral("Показать в папке"));
    show->setObjectName(QStringLiteral("itemShowFolder"));
    connect(show, &QAction::triggered, this, &ItemContextMenu::showContainingFolder);
    addSeparator();
    QAction *copy =
        addAction(m_paths.size() > 1 ? QStringLiteral("Копировать пути") : QStringLiteral("Копировать путь"));
    copy->setObjectName(QStringLiteral("itemCopyPaths"));
    connect(copy, &QAction::triggered, this, &ItemContextMenu::copyPaths);
    addSeparator();
    QAction *gis = addAction(QStringLiteral("Экспорт в ГИС…"));
    gis->setObjectName(QStringLiteral("itemGisExport"));
    connect(gis, &QAction::triggered, this, [this] { Q_EMIT gisExportRequested(m_paths); });
    QAction *table = addAction(QStringLiteral("Сводная таблица…"));
    table->setObjectName(QStringLiteral("itemSummaryTable"));
    connect(table, &QAction::triggered, this, [this] { Q_EMIT summaryTableRequested(m_paths); });
}

ItemContextMenu *ItemContextMenu::popupFor(const QStringList &paths, const QPoint &globalPos, QWidget *parent)
{
    if (paths.isEmpty())
        return nullptr;
    auto *menu = new ItemContextMenu(paths, parent);
    // popup() returns before anything is chosen, so the menu has to delete itself on closing; the
    // returned pointer holds only until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return menu;
}

void ItemContextMenu::openWithSystem()
{
    // Ten paths open without a question, eleven ask first.
    if (m_paths.size() > openWithoutAsking && !confirmOpening())
        return;
    for (const QString &path : std::as_const(m_paths))
        UrlOpener::open(QUrl::fromLocalFile(path));
}

bool ItemContextMenu::confirmOpening() const
{
    // Hundreds of selected files would start as many viewers: "No" is the default.
    const QString question = QStringLiteral("Количество открываемых файлов: %1\nОткрыть их все?").arg(m_paths.size());
    return QMessageBox::question(parentWidget(), ErrorBox::applicationTitle, question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void ItemContextMenu::showContainingFolder()
{
    // The set opens a folder once, however many of its items are selected: /a/x and /a/y open /a a
    // single time.
    QSet<QString> folders;
    for (const QString &path : std::as_const(m_paths))
        folders.insert(QFileInfo(path).absolutePath());
    for (const QString &folder : std::as_const(folders))
        UrlOpener::open(QUrl::fromLocalFile(folder));
}

void ItemContextMenu::copyPaths()
{
    QGuiApplication::clipboard()->setText(m_paths.join(QLatin1Char('\n')));
}
