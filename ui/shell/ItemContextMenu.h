#pragma once

#include <QMenu>
#include <QStringList>

// The context menu for items of the file list or a folder of the tree: open
// with the system's default application (more than `openWithoutAsking` items
// only once the user has agreed), show the containing folder, copy the full
// paths, and a summary table of the extracts (for the window to make).
class ItemContextMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr int openWithoutAsking = 10;

    ItemContextMenu(const QStringList &paths, QWidget *parent = nullptr);

    // Opens a menu for `paths` at `globalPos`; it deletes itself when closed.
    // Null when there is nothing to show it for.
    static ItemContextMenu *popupFor(const QStringList &paths, const QPoint &globalPos, QWidget *parent);

Q_SIGNALS:
    // "Сводная таблица…" was chosen for these paths.
    void summaryTableRequested(const QStringList &paths);
    // "Экспорт в ГИС…" was chosen for these paths.
    void gisExportRequested(const QStringList &paths);

private:
    void openWithSystem();
    bool confirmOpening() const;
    void showContainingFolder();
    void copyPaths();

    QStringList m_paths;
};
