#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

// The folders of the folder tree. Its top holds the home folder, the
// documents folder, the root of the file system and the removable and network
// volumes; below them the non-hidden subfolders, read when a node is first
// opened. A node outside the file system has an empty path.
class ShellFolderModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role { FolderPathRole = Qt::UserRole + 1 };

    explicit ShellFolderModel(QObject *parent = nullptr);
    ~ShellFolderModel() override;

    QString pathOf(const QModelIndex &index) const;
    // The node of a folder, under the top node that holds it most closely;
    // invalid when the path names no folder. Nodes on the way are read as
    // needed, and a folder the tree does not list (a hidden one) is added.
    QModelIndex indexForPath(const QString &path);
    // Reads a node's subfolders again, keeping the nodes that remain.
    void refresh(const QModelIndex &index);
    bool isLoaded(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Node;

    void addTopNodes();
    void addTopNode(const QString &name, const QString &path, const QIcon &icon);
    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(Node *node) const;
    Node *topNodeFor(const QString &path) const;
    Node *childNamed(Node *node, const QString &name);
    void load(Node *node);
    void insertChild(Node *node, const QString &name, bool revealed);

    std::unique_ptr<Node> m_root;
    QIcon m_folderIcon;
};
