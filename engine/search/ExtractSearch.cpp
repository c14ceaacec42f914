/*
 * Tests a folder's XML and ZIP files for a phrase on several threads and turns the names of those
 * that match into a file mask. run() chains the steps: listExtracts yields a vector whose order
 * settles both the order of the mask and which error is reported, matchingNames shares that vector
 * and the matcher among its threads, and maskOf writes the names out. A file that fails does not
 * throw at once: its message is kept until the threads have joined.
 */
#include "engine/search/ExtractSearch.h"

#include "engine/archive/ZipEntryStream.h"
#include "engine/archive/ZipXmlReader.h"
#include "core/AppError.h"
#include "core/ExtractFile.h"
#include "core/FolderEntries.h"
#include "engine/search/ExtractTextReader.h"
#include "engine/search/FileErrorText.h"
#include "engine/search/TextLowerCase.h"
#include "core/FileMask.h"

#include <QFile>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Closes a descriptor when it goes out of scope.
struct FileDescriptor
{
    // A negative value owns nothing, so a failed open needs no clean-up.
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

const QString ExtractSearch::plainMask = ExtractFile::listMask();
const QString ExtractSearch::emptyResultMask = QStringLiteral("her-na-vorotnik.ololo");
const QString ExtractSearch::tooShortMessage = QStringLiteral("Введите мининум 3 символа");

// Members are initialised in the order the header declares them, so m_phrase is ready when
// m_matcher is built from it.
ExtractSearch::ExtractSearch(const QString &text)
    : m_phrase(TextLowerCase::apply(trimmed(text))), m_matcher(m_phrase),
      m_threads(std::max(1, QThread::idealThreadCount())), m_readSize(ExtractTextReader::defaultChunk)
{}

void ExtractSearch::setReadSize(qsizetype bytes)
{
    m_readSize = std::max<qsizetype>(1, bytes);
}

void ExtractSearch::setThreadCount(int count)
{
    // With 8 cores, a count of 100 becomes 32 and a count of 0 becomes 1.
    m_threads = std::clamp(count, 1, maxThreadCount());
}

int ExtractSearch::maxThreadCount()
{
    return threadsPerCore * std::max(1, QThread::idealThreadCount());
}

QString ExtractSearch::searchExtracts(const QString &folder, const QString &text)
{
    return ExtractSearch(text).run(folder);
}

QString ExtractSearch::run(const QString &folder) const
{
    const QVector<Entry> entries = listExtracts(folder);
    return maskOf(matchingNames(folder, entries), entries);
}

QString ExtractSearch::trimmed(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    // Stops at first, so a text of blanks alone gives an empty string; " ab\n" ends with first 1
    // and last 3, which leaves "ab".
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

bool ExtractSearch::isLongEnough(const QString &text)
{
    return trimmed(text).size() >= 3;
}

QVector<ExtractSearch::Entry> ExtractSearch::listExtracts(const QString &folder)
{
    QVector<Entry> entries;
    if (folder.isEmpty())
        return entries;
    FolderEntries dir(withSeparator(folder));
    while (const dirent *item = dir.next()) {
        if (!ExtractFile::hasXmlExtension(item->d_name) && !ExtractFile::hasZipExtension(item->d_name))
            continue;
        Entry entry{QFile::decodeName(item->d_name), QByteArray(item->d_name), item->d_type == DT_REG};
        // Some file systems report no type, so such entries need a stat just as links do.
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            // Follow links; one that leads nowhere stays, and fails when opened.
            struct stat status;
            if (::fstatat(dir.descriptor(), item->d_name, &status, 0) == 0) {
                if (!S_ISREG(status.st_mode))
                    continue;
                entry.regularFile = true;
            }
        } else if (!entry.regularFile) {
            continue; // a folder, a pipe, a device: not an extract
        }
        entries.append(entry);
    }
    return entries;
}

bool ExtractSearch::entryMatches(int folderFd, const QByteArray &folderPath, const Entry &entry,
                                 ExtractTextReader &reader) const
{
    FileDescriptor file;
    // Without O_NONBLOCK, opening a pipe that has no writer would hang the thread; an entry whose
    // type is not yet known may turn out to be one.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // The raw bytes of the name are used, as decoding to QString and back need not give the same
    // name. The full path serves when the folder itself could not be opened.
    file.fd = folderFd >= 0 ? ::openat(folderFd, entry.fileName.constData(), flags)
                            : ::open((folderPath + entry.fileName).constData(), flags);
    if (file.fd < 0)
        throw AppError(FileErrorText::of(errno));
    if (!entry.regularFile) {
        struct stat status;
        if (::fstat(file.fd, &status) != 0)
            throw AppError(FileErrorText::of(errno));
        if (!S_ISREG(status.st_mode))
            return false;
    }
    // The ZIP reader takes a path, not this descriptor; a ZIP that cannot be opened has already
    // thrown above.
    if (ExtractFile::hasZipExtension(entry.name))
        return zipMatches(folderPath + entry.fileName, reader);
    return reader.containsPhrase(file.fd);
}

// A ZIP matches when one of its extracts (a ZIP inside it included) does; one
// that is not a readable ZIP holds no extract and does not. Each extract is
// unpacked only up to its first match; one that breaks off counts up to there.
bool ExtractSearch::zipMatches(const QByteArray &path, ExtractTextReader &reader) const
{
    bool found = false;
    ZipXmlReader zip;
    zip.setStreaming(true);
    zip.read(QFile::decodeName(path), [&](const ZipXmlReader::Item &item) {
        // Each item overwrites found, so the callback returns false at the first match, before a
        // later item could reset it.
        found = reader.containsPhrase([&item](uchar *at, qsizetype room) {
            // A negative result, a read error, becomes 0, which the text reader takes as the end
            // of the data.
            return qsizetype(qMax<qint64>(0, item.stream->read(reinterpret_cast<char *>(at), room)));
        });
        return !found;
    });
    return found;
}

QStringList ExtractSearch::matchingNames(const QString &folder, const QVector<Entry> &entries) const
{
    const qsizetype count = entries.size();
    if (count == 0)
        return {};
    const QByteArray folderPath = QFile::encodeName(withSeparator(folder));
    FileDescriptor folderFd;
    folderFd.fd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    // Chars, not vector<bool>: threads write neighbouring elements at once, and packed bits would
    // share a byte.
    std::vector<char> found(size_t(count), 0);
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> firstFailure{count};
    std::mutex failureLock;
    QString failure;

    auto fail = [&](qsizetype i, const QString &message) {
        const std::lock_guard<std::mutex> lock(failureLock);
        // The lowest index wins whichever thread reports first: if entry 7 fails and then entry 3,
        // the message of 3 replaces that of 7.
        if (i < firstFailure) {
            firstFailure = i;
            failure = message;
        }
    };
    // Entries are taken in turn; once one fails, those after it are left.
    auto work = [&] {
        // One reader per thread, since a reader fills its own buffer while it scans.
        ExtractTextReader reader(m_matcher, m_readSize);
        // Indices are handed out in ascending order, so every entry before a failed one has
        // already been taken and is still finished; an earlier failure can therefore still replace
        // a later one.
        for (qsizetype i = next++; i < count && i < firstFailure; i = next++) {
            try {
                found[size_t(i)] = entryMatches(folderFd.fd, folderPath, entries[i], reader);
            } catch (const AppError &error) {
                // An exception that left a helper's thread function would terminate the process,
                // so errors are turned into messages here.
                fail(i, error.message());
            } catch (const std::exception &error) {
                fail(i, QString::fromLocal8Bit(error.what()));
            }
        }
    };
    std::vector<std::thread> helpers;
    // The calling thread works too: 8 threads allowed and 3 entries start 2 helpers.
    const qsizetype threads = std::min<qsizetype>(m_threads, count);
    try {
        for (qsizetype t = 1; t < threads; ++t)
            helpers.emplace_back(work);
    } catch (const std::system_error &) {
        // No more threads to be had: those running do the work.
    }
    work();
    // The helpers use this function's locals by reference, so they must end before it returns or
    // throws; after the joins, failure can be read without the lock.
    for (std::thread &helper : helpers)
        helper.join();

    if (firstFailure < count)
        throw AppError(failure);
    QStringList names;
    for (qsizetype i = 0; i < count; ++i) {
        if (found[size_t(i)])
            names.append(entries[i].name);
    }
    return names;
}

QString ExtractSearch::maskOf(const QStringList &names, const QVector<Entry> &folderEntries)
{
    if (names.isEmpty())
        return emptyResultMask;
    // Names that another extract of the folder repeats but for letter case
    // are written in the exact form, so that the list does not show the other.
    QHash<QString, int> spellings;
    // "A.xml" and "a.xml" fold to one key, which then counts 2. Without folder entries every count
    // is 0 and no name takes the exact form.
    for (const Entry &entry : folderEntries)
        ++spellings[entry.name.toCaseFolded()];
    QStringList entries;
    entries.reserve(names.size());
    for (const QString &name : names) {
        const bool hasCaseTwin = spellings.value(name.toCaseFolded()) > 1;
        entries.append(hasCaseTwin ? FileMask::exactName(name) : FileMask::escapeName(name));
    }
    return entries.join(QLatin1Char(';'));
}
