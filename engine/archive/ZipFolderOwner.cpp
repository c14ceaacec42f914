/*
 * Ties unpack folders to a running program by a random mark that both the folder names and a lock
 * file carry. The constructor takes the lock, and removeFolders() deletes folders by the start of
 * their names without looking at any lock. removeAbandoned() works from what is on disk: it
 * collects the marks found there, tries the lock of each, and deletes the folders of those it can
 * take.
 */
#include "engine/archive/ZipFolderOwner.h"

#include "engine/archive/ZipUnpacker.h"

#include <QDir>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>

#include <functional>

namespace {

constexpr int kMarkLength = 8;
constexpr int kMarkAttempts = 8;
const QString kLockSuffix = QStringLiteral(".lock");

QString randomMark()
{
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // sizeof counts the closing null, so subtracting 1 leaves 62 characters and indexes 0 to 61.
    QString mark;
    for (int i = 0; i < kMarkLength; ++i)
        mark += QLatin1Char(kDigits[QRandomGenerator::system()->bounded(int(sizeof kDigits) - 1)]);
    return mark;
}

// A mark has no "-", which is why the first dash in a folder name can end it.
bool isMark(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

// The owner's mark of a folder name after the prefix: the part before the
// first "-"; empty for a folder of an earlier version, which has none.
QString markOfFolder(const QString &rest)
{
    // "Ab3dE9xY-Q1w2e3" gives "Ab3dE9xY"; "Q1w2e3" gives an empty mark.
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : rest.left(dash);
}

QString lockNameOf(const QString &mark)
{
    // Earlier versions held one lock for all their folders.
    return mark.isEmpty() ? QStringLiteral("norvalis-zip") + kLockSuffix
                          : ZipUnpacker::folderPrefix() + mark + kLockSuffix;
}

// Removes the unpacked folders (never links) whose names, after the prefix, owned() accepts.
bool removeFoldersWhere(const QString &temporaryFolder, const std::function<bool(const QString &rest)> &owned)
{
    const QString prefix = ZipUnpacker::folderPrefix();
    const QDir dir(temporaryFolder);
    bool removed = true;
    const QStringList names =
        dir.entryList({prefix + QLatin1Char('*')},
                      QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    for (const QString &name : names) {
        // A folder that cannot be removed turns the result false but does not stop the rest.
        if (owned(name.mid(prefix.size())) && !QDir(dir.filePath(name)).removeRecursively())
            removed = false;
    }
    return removed;
}

} // namespace

ZipFolderOwner::ZipFolderOwner(const QString &temporaryFolder) : m_temporaryFolder(temporaryFolder)
{
    // The lock file is created inside this folder, so the folder must exist first.
    QDir().mkpath(temporaryFolder);
    const QDir dir(temporaryFolder);
    QString mark;
    for (int attempt = 0; attempt < kMarkAttempts && !m_lock; ++attempt) {
        mark = randomMark();
        auto lock = std::make_unique<QLockFile>(dir.filePath(lockNameOf(mark)));
        // Zero means no waiting: a lock that cannot be taken at once leads to a fresh mark. If
        // every attempt fails, m_lock stays null and the name start uses the last mark tried.
        if (lock->tryLock(0))
            m_lock = std::move(lock);
    }
    m_nameStart = ZipUnpacker::folderPrefix() + mark + QLatin1Char('-');
}

// Defined here because unique_ptr needs the complete QLockFile to destroy it, and the header only
// declares that class.
ZipFolderOwner::~ZipFolderOwner() = default;

bool ZipFolderOwner::isValid() const
{
    return m_lock != nullptr;
}

QString ZipFolderOwner::lockFile() const
{
    // Dropping the final "-" turns "norvalis-zip-Ab3dE9xY-" into "norvalis-zip-Ab3dE9xY.lock".
    return QDir(m_temporaryFolder).filePath(m_nameStart.chopped(1) + kLockSuffix);
}

bool ZipFolderOwner::removeFolders() const
{
    return removeFolders(m_temporaryFolder, m_nameStart);
}

bool ZipFolderOwner::removeFolders(const QString &temporaryFolder, const QString &folderNameStart)
{
    // The predicate sees names without the prefix, so the prefix is cut here too. The dash that
    // ends a name start keeps one mark from matching a longer one; pass the value of
    // folderNameStart() whole.
    const QString start = folderNameStart.mid(ZipUnpacker::folderPrefix().size());
    return removeFoldersWhere(temporaryFolder, [&start](const QString &rest) { return rest.startsWith(start); });
}

void ZipFolderOwner::removeAbandoned(const QString &temporaryFolder)
{
    const QString prefix = ZipUnpacker::folderPrefix();
    const QDir dir(temporaryFolder);
    // A set, because a mark can turn up in several folders and in its lock file but needs one
    // probe.
    QSet<QString> marks;
    const QFileInfoList entries =
        dir.entryInfoList({prefix + QLatin1Char('*')},
                          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    for (const QFileInfo &entry : entries) {
        const QString rest = entry.fileName().mid(prefix.size());
        if (entry.isDir() && !entry.isSymLink()) {
            const QString mark = markOfFolder(rest);
            // An empty mark is kept for the unmarked folders; names whose mark has other
            // characters are left alone.
            if (mark.isEmpty() || isMark(mark))
                marks.insert(mark);
        } else if (entry.isFile() && !entry.isSymLink() && rest.endsWith(kLockSuffix)
                   && isMark(rest.chopped(kLockSuffix.size()))) {
            // A lock file counts even without folders: taking the lock and releasing it below
            // deletes the file.
            marks.insert(rest.chopped(kLockSuffix.size()));
        }
    }
    for (const QString &mark : std::as_const(marks)) {
        // Taken only when no running program holds it; held while its folders go.
        QLockFile probe(dir.filePath(lockNameOf(mark)));
        if (!probe.tryLock(0))
            continue;
        removeFoldersWhere(temporaryFolder, [&mark](const QString &rest) { return markOfFolder(rest) == mark; });
        probe.unlock();
    }
}
