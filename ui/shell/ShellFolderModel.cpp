/*
 * Presents folders to item views as a tree of nodes read from disk on demand. The invisible root
 * holds the top entries, which are put together once in the constructor; below them load reads a
 * folder's children, either when a view calls fetchMore or when indexForPath walks down to a path.
 * An index carries a Node pointer, and nodeOf and indexOf translate between the two. indexOf
 * trusts the row stored in the node, so a change to a child list must renumber it before the views
 * are told. refresh later brings a loaded node into line with the disk.
 */
#include "ui/shell/ShellFolderModel.h"

#include "ui/shell/FolderScan.h"
#include "ui/shell/NaturalOrder.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

namespace {

// File systems of the kernel and of containers: never shown as volumes.
const QList<QByteArray> kPseudoFileSystems = {
    "proc",       "sysfs",     "tmpfs",  "devtmpfs",    "devpts",         "cgroup",   "cgroup2",
    "securityfs", "pstore",    "bpf",    "debugfs",     "tracefs",        "configfs", "fusectl",
    "mqueue",     "hugetlbfs", "autofs", "binfmt_misc", "overlay",        "squashfs", "nsfs",
    "rpc_pipefs", "efivarfs",  "ramfs",  "fuse.portal", "fuse.gvfsd-fuse"};

// Shown wherever they are mounted, and given the network icon.
const QList<QByteArray> kNetworkFileSystems = {"nfs",   "nfs4",       "cifs",        "smb3", "smbfs", "9p",
                                               "davfs", "fuse.sshfs", "fuse.rclone", "afs",  "ceph",  "glusterfs"};

// An nfs mount at /srv/data is shown; a local disk is shown at /media/u/disk but not at /boot.
bool isShownVolume(const QStorageInfo &volume)
{
    if (!volume.isValid() || !volume.isReady() || volume.rootPath() == QLatin1String("/"))
        return false;
    const QByteArray type = volume.fileSystemType();
    if (kPseudoFileSystems.contains(type))
        return false;
    if (kNetworkFileSystems.contains(type))
        return true;
    const QString root = volume.rootPath();
    return root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"))
           || root.startsWith(QLatin1String("/mnt/"));
}

// Expects a folder without a trailing slash, except for the root. The slash check keeps /data2 out
// of /data, and since equal paths are settled first, at() stays within the text.
bool isInside(const QString &path, const QString &folder)
{
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

// One folder of the tree. Children are held by pointer, so a node keeps its address when the
// vector grows or shifts, which the pointers inside model indexes depend on. Erasing a child frees
// its whole subtree.
struct ShellFolderModel::Node
{
    QString name;
    QString path;
    QIcon icon;
    Node *parent = nullptr;
    // The position in the parent's children, stored so that indexOf needs no search.
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
    // Set once the folder has been read, even if nothing was found, so an empty folder is not
    // fetched again.
    bool loaded = false;
    bool revealed = false; // a folder the listing leaves out, added on request

    void renumber()
    {
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->row = int(i);
    }
};

ShellFolderModel::ShellFolderModel(QObject *parent) : QAbstractItemModel(parent), m_root(new Node)
{
    // The root has no path to read; its children are added by hand.
    m_root->loaded = true;
    m_folderIcon = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    addTopNodes();
}

ShellFolderModel::~ShellFolderModel() = default;

void ShellFolderModel::addTopNodes()
{
    const QFileIconProvider icons;
    const QString home = QDir::homePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A home folder at "/" would repeat the file system entry.
    if (home != QLatin1String("/"))
        addTopNode(QStringLiteral("Домашняя папка"), home, m_folderIcon);
    // The documents location can be the home folder itself, which then gets no second entry.
    if (!documents.isEmpty() && QDir::cleanPath(documents) != home && QDir::cleanPath(documents) != QLatin1String("/")
        && QFileInfo(documents).isDir())
        addTopNode(QStringLiteral("Документы"), QDir::cleanPath(documents), m_folderIcon);
    addTopNode(QStringLiteral("Файловая система"), QStringLiteral("/"),
               icons.icon(QAbstractFileIconProvider::Computer));
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const Node *holder = topNodeFor(volume.rootPath());
        // A volume mounted exactly at an existing top entry is left out; one mounted deeper still
        // gets its own.
        if (!isShownVolume(volume) || (holder && holder->path == volume.rootPath()))
            continue;
        const bool network = kNetworkFileSystems.contains(volume.fileSystemType());
        // Without a label, the last part of the mount point serves: /media/u/disk is called
        // "disk".
        const QString name = volume.name().isEmpty() ? QFileInfo(volume.rootPath()).fileName() : volume.name();
        addTopNode(name, volume.rootPath(),
                   icons.icon(network ? QAbstractFileIconProvider::Network : QAbstractFileIconProvider::Drive));
    }
}

void ShellFolderModel::addTopNode(const QString &name, const QString &path, const QIcon &icon)
{
    auto node = std::make_unique<Node>();
    node->name = name;
    node->path = path;
    node->icon = icon;
    node->parent = m_root.get();
    node->row = int(m_root->children.size());
    // No insert signals are needed, because this runs inside the constructor, before a view can be
    // attached.
    m_root->children.push_back(std::move(node));
}

// --- finding and reading folders ---------------------------------------------------

QString ShellFolderModel::pathOf(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->path : QString();
}

bool ShellFolderModel::isLoaded(const QModelIndex &index) const
{
    return nodeOf(index)->loaded;
}

ShellFolderModel::Node *ShellFolderModel::topNodeFor(const QString &path) const
{
    Node *best = nullptr;
    for (const auto &top : m_root->children) {
        // The deepest top entry wins: for /home/u/docs/a, "/home/u/docs" is taken over "/home/u"
        // and "/".
        if (!top->path.isEmpty() && isInside(path, top->path) && (!best || top->path.size() > best->path.size()))
            best = top.get();
    }
    return best;
}

QModelIndex ShellFolderModel::indexForPath(const QString &path)
{
    // Relative paths, files and missing folders give an invalid index.
    if (!QDir::isAbsolutePath(path) || !QFileInfo(path).isDir())
        return {};
    const QString folder = QDir::cleanPath(path);
    Node *node = topNodeFor(folder);
    if (!node)
        return {};
    // Below the top entry /home/u, /home/u/a/b leaves the steps "a" and "b". The top entry's own
    // path leaves none and gives that entry.
    const QStringList steps = folder.mid(node->path.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Each step may read a folder and insert rows, so views can receive signals during this call.
    for (const QString &name : steps)
        node = childNamed(node, name);
    return indexOf(node);
}

// The child of that name: read again when missing, added when still missing.
ShellFolderModel::Node *ShellFolderModel::childNamed(Node *node, const QString &name)
{
    auto find = [node, &name]() -> Node * {
        for (const auto &child : node->children) {
            if (child->name == name)
                return child.get();
        }
        return nullptr;
    };
    // Goes from cheap to costly: load does nothing for a folder already read, while refresh reads
    // it again to find one created since.
    load(node);
    if (Node *child = find())
        return child;
    refresh(indexOf(node));
    if (Node *child = find())
        return child;
    // indexForPath has checked that the whole path is a folder, so a name still missing is one the
    // listing leaves out, such as a hidden folder. It is always added, so the last find succeeds.
    insertChild(node, name, true);
    return find();
}

void ShellFolderModel::load(Node *node)
{
    if (node->loaded || node->path.isEmpty())
        return;
    // Set before the rows are announced, so that a view reacting to them does not start a second
    // read.
    node->loaded = true;
    const QStringList names = FolderScan::subfolders(node->path);
    // hasChildren has just turned from true to false with no row inserted, so the layout signals
    // have to make the views ask again.
    if (names.isEmpty()) {
        // The node loses its expander.
        Q_EMIT layoutAboutToBeChanged();
        Q_EMIT layoutChanged();
        return;
    }
    beginInsertRows(indexOf(node), 0, int(names.size()) - 1);
    for (const QString &name : names) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->path = childPath(node->path, name);
        child->icon = m_folderIcon;
        child->parent = node;
        node->children.push_back(std::move(child));
    }
    // The rows must be right before endInsertRows, where views start asking for indexes and
    // parents.
    node->renumber();
    endInsertRows();
}

void ShellFolderModel::insertChild(Node *node, const QString &name, bool revealed)
{
    auto &children = node->children;
    // The first child that sorts after the name marks the place: "b" goes to row 1 between "a" and
    // "c", and a name after all others goes to the end. This relies on the children being in
    // natural order already.
    const auto at = std::find_if(children.begin(), children.end(),
                                 [&name](const auto &child) { return NaturalOrder::lessThan(name, child->name); });
    const int row = int(at - children.begin());
    auto child = std::make_unique<Node>();
    child->name = name;
    child->path = childPath(node->path, name);
    child->icon = m_folderIcon;
    child->parent = node;
    child->revealed = revealed;
    beginInsertRows(indexOf(node), row, row);
    children.insert(children.begin() + row, std::move(child));
    node->renumber();
    endInsertRows();
}

void ShellFolderModel::refresh(const QModelIndex &index)
{
    Node *node = nodeOf(index);
    // A folder not read yet has nothing to compare; load will read it fresh.
    if (!node->loaded)
        return;
    const QStringList names = FolderScan::subfolders(node->path);
    const QSet<QString> listed(names.begin(), names.end());
    const QModelIndex parent = indexOf(node);
    // Remove the nodes whose folders are gone...
    for (int row = int(node->children.size()) - 1; row >= 0; --row) {
        // Going from the last row up, an erase shifts only rows that were already checked.
        const Node *child = node->children[row].get();
        // A revealed folder is missing from the listing by nature, so it stays for as long as it
        // exists on disk.
        if (listed.contains(child->name) || (child->revealed && QFileInfo(child->path).isDir()))
            continue;
        beginRemoveRows(parent, row, row);
        node->children.erase(node->children.begin() + row);
        node->renumber();
        endRemoveRows();
    }
    // ...then add the new ones.
    QSet<QString> present;
    for (const auto &child : node->children)
        present.insert(child->name);
    for (const QString &name : names) {
        // Children that remain keep their nodes, and with them their loaded subtrees and the
        // indexes views hold.
        if (!present.contains(name))
            insertChild(node, name, false);
    }
}

// --- model ---------------------------------------------------------------------------

ShellFolderModel::Node *ShellFolderModel::nodeOf(const QModelIndex &index) const
{
    // An invalid index stands for the root, as is usual in Qt models.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex ShellFolderModel::indexOf(Node *node) const
{
    return node == m_root.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

QModelIndex ShellFolderModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    if (column != 0 || row < 0 || row >= int(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[row].get());
}

QModelIndex ShellFolderModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    // A top entry's parent is the root, for which indexOf gives the invalid index that ends the
    // chain.
    return indexOf(nodeOf(index)->parent);
}

int ShellFolderModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children; the invalid index has column -1 and so reaches the root.
    return parent.column() > 0 ? 0 : int(nodeOf(parent)->children.size());
}

int ShellFolderModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool ShellFolderModel::hasChildren(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    // An unread folder claims to have children without touching the disk, so it gets an expander;
    // load takes it away if the folder proves empty.
    if (!node->loaded)
        return !node->path.isEmpty();
    return !node->children.empty();
}

bool ShellFolderModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    return !node->loaded && !node->path.isEmpty();
}

void ShellFolderModel::fetchMore(const QModelIndex &parent)
{
    load(nodeOf(parent));
}

QVariant ShellFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node->name;
    case Qt::DecorationRole:
        return node->icon;
    case FolderPathRole:
        return node->path;
    }
    return {};
}

Qt::ItemFlags ShellFolderModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
