/*
 * Runs each signature check once and shares its outcome between threads. A call builds a key from
 * the state of the files involved, then looks it up or books a new entry under the lock, and does
 * the slow part outside it. The caller that booked the entry runs the check and fills its promise;
 * callers with the same key wait on the shared future.
 */
#include "engine/signature/SignatureResultCache.h"

#include "engine/signature/SignatureLocator.h"
#include "engine/signature/SignatureVerifier.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// A file's path and, while it exists, what tells one version of it from
// another (a file rewritten in place changes its change time, to the nanosecond).
QString fileKey(const QString &path)
{
    // Stands for a signature that was not found or a CA file that was not set.
    if (path.isEmpty())
        return QStringLiteral("-");
    struct stat status;
    // A file that cannot be read still gets a key of its own, so its later appearance changes the
    // key and leads to a new check.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return path + QStringLiteral("|none");
    return QStringLiteral("%1|%2|%3|%4.%5|%6.%7")
        .arg(path)
        .arg(quint64(status.st_ino))
        .arg(qint64(status.st_size))
        .arg(qint64(status.st_mtim.tv_sec))
        .arg(qint64(status.st_mtim.tv_nsec))
        .arg(qint64(status.st_ctim.tv_sec))
        .arg(qint64(status.st_ctim.tv_nsec));
}

} // namespace

SignatureResult SignatureResultCache::verifyFile(const SignatureVerifier &verifier, const QString &xmlPath)
{
    // Located once, so that the key and the check speak of the same signature file.
    const QString signaturePath = SignatureLocator::find(xmlPath);
    const QString key = fileKey(xmlPath) + QLatin1Char('\n') + fileKey(signaturePath) + QLatin1Char('\n')
                        + fileKey(verifier.caFile()) + QLatin1Char('\n') + verifier.enginePath();
    std::promise<SignatureResult> promise;
    std::shared_future<SignatureResult> earlier;
    {
        // Lookup and insertion share one lock; otherwise two threads could both miss the same key
        // and both run the check.
        const std::lock_guard<std::mutex> guard(m_lock);
        earlier = find(key);
        if (!earlier.valid()) {
            m_results.emplace_front(key, promise.get_future().share());
            // With eight entries kept, a ninth key drops the one used longest ago. Threads already
            // waiting on it hold their own reference to the shared state, so they still get the
            // result.
            while (int(m_results.size()) > capacity)
                m_results.pop_back();
            ++m_verifications;
        }
    }
    if (earlier.valid())
        return earlier.get();
    try {
        const SignatureResult checked = verifier.verifyFile(xmlPath, signaturePath);
        promise.set_value(checked);
        return checked;
    } catch (...) {
        // Passes the failure to the waiting threads too, which would otherwise see only a broken
        // promise.
        promise.set_exception(std::current_exception());
        throw;
    }
}

// The result kept for key, moved to the front; invalid when there is none. Under m_lock.
std::shared_future<SignatureResult> SignatureResultCache::find(const QString &key)
{
    for (auto it = m_results.begin(); it != m_results.end(); ++it) {
        if (it->first == key) {
            // Relinks the node without copying it, which keeps the list in order of last use for
            // the eviction in verifyFile().
            m_results.splice(m_results.begin(), m_results, it);
            return m_results.front().second;
        }
    }
    return {};
}

// Counted when an entry is booked, so a check still running is included.
int SignatureResultCache::verifications() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_verifications;
}
