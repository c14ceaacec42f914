/*
 * Runs a cupsd of its own out of a temporary folder and drives it with the CUPS command-line
 * tools. start() writes the two configuration files, launches the scheduler, polls it until it
 * answers and then adds the queue. Configuration, socket and spool all sit under m_root, and the
 * jobs are later read straight from the spool folder instead of being asked of the scheduler. The
 * two PDF helpers at the end use none of this state.
 */
#include "LocalCupsServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// WriteOnly truncates, so a second start() replaces the old text. write() returns -1 on an error,
// which makes an empty text a success.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// cupsd drops to the lp group for its helpers: they must reach the folders.
void shareWithLp(const QString &path, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    // Without an lp group the ownership stays as it is and only the mode is set. A refused chown
    // is passed over, since an ordinary user may not hand a folder to a group he is not in.
    if (const group *lp = ::getgrnam("lp"))
        (void)::chown(native.constData(), ::geteuid(), lp->gr_gid);
    ::chmod(native.constData(), mode);
}

} // namespace

// Under /tmp itself, whatever TMPDIR says: the scheduler's helpers run as lp
// and must reach the folder.
LocalCupsServer::LocalCupsServer() : m_root(QStringLiteral("/tmp/norvalis-cups-XXXXXX")) {}

LocalCupsServer::~LocalCupsServer()
{
    // Ends the scheduler while its folders still exist: m_root removes them only when the members
    // are destroyed, after this body.
    stop();
}

QString LocalCupsServer::socketPath() const
{
    return m_root.filePath(QStringLiteral("cups.sock"));
}

bool LocalCupsServer::writeConfiguration()
{
    const QString root = m_root.path();
    // QTemporaryDir creates its folder for the owner alone; 0755 lets lp pass through it to the
    // subfolders, which get 0775 so that the group can write there.
    shareWithLp(root, 0755);
    for (const char *name : {"conf", "spool", "cache", "state", "tmp", "log"}) {
        QDir(root).mkpath(QLatin1String(name));
        shareWithLp(root + QLatin1Char('/') + QLatin1String(name), 0775);
    }
    // Listening on the socket alone takes no network port, so a cupsd of the system is not in the
    // way. PreserveJobFiles keeps the documents that jobDocuments() looks for, and MaxJobs 0 sets
    // no limit on the jobs kept.
    const QString cupsd =
        QStringLiteral("Listen %1\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                       "PreserveJobFiles Yes\nPreserveJobHistory Yes\nMaxJobs 0\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n")
            .arg(socketPath());
    // arg() replaces every %1, so all these folders hang off the one root. User and Group name the
    // same lp that shareWithLp() opens the folders to.
    const QString files =
        QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                       "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                       "PageLog %1/log/page_log\nUser lp\nGroup lp\nSystemGroup root\nFileDevice Yes\n")
            .arg(root);
    return writeText(m_root.filePath(QStringLiteral("conf/cupsd.conf")), cupsd)
           && writeText(m_root.filePath(QStringLiteral("conf/cups-files.conf")), files);
}

// CUPS_SERVER is set for the child only, so the test's own environment stays untouched. Success
// takes a normal exit with code 0 within 30 seconds; anything else replaces m_error with the
// program's name and its standard error.
bool LocalCupsServer::runTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(tool.readAllStandardError());
        return false;
    }
    return true;
}

bool LocalCupsServer::start(const QString &queue)
{
    if (!m_root.isValid() || !writeConfiguration()) {
        m_error = QStringLiteral("cannot prepare the scheduler's folders");
        return false;
    }
    // The scheduler ends with the test, also when the test crashes.
    m_scheduler.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -f cupsd stays in the foreground. If it went to the background, the process QProcess
    // started would end and stop() would have nothing to terminate.
    m_scheduler.start(QStringLiteral("/usr/sbin/cupsd"),
                      {QStringLiteral("-f"), QStringLiteral("-c"), m_root.filePath(QStringLiteral("conf/cupsd.conf")),
                       QStringLiteral("-s"), m_root.filePath(QStringLiteral("conf/cups-files.conf"))});
    // This says only that the program was launched; whether it answers is found out by the loop
    // below.
    if (!m_scheduler.waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd did not start: ") + m_scheduler.errorString();
        return false;
    }
    const QDeadlineTimer deadline(20000);
    // The deadline is looked at after a failed try, so lpstat runs at least once. Each failure
    // leaves its reason in m_error, and the final message keeps the last one.
    while (!runTool(QStringLiteral("lpstat"), {QStringLiteral("-r")})) {
        if (deadline.hasExpired() || m_scheduler.state() != QProcess::Running) {
            m_error = QStringLiteral("cupsd does not answer: ") + m_error;
            return false;
        }
        QThread::msleep(100);
    }
    return queue.isEmpty() || addDefaultQueue(queue);
}

// The -E must follow -p: there it enables the queue and lets it accept jobs, while before it the
// option would ask for encryption. Since -p changes a queue that already exists, the whole pair of
// commands can be repeated after a half-done attempt.
bool LocalCupsServer::addDefaultQueue(const QString &queue)
{
    const QStringList add{QStringLiteral("-p"),
                          queue,
                          QStringLiteral("-E"),
                          QStringLiteral("-v"),
                          QStringLiteral("file:///dev/null"),
                          QStringLiteral("-m"),
                          QStringLiteral("raw")};
    // A scheduler that has just started may still drop the odd connection.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The queue has to exist before -d can make it the default, hence the order.
        if (runTool(QStringLiteral("lpadmin"), add)
            && runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}))
            return true;
        QThread::msleep(200);
    }
    return false;
}

void LocalCupsServer::stop()
{
    // Makes a second call harmless, such as the destructor's after a test has stopped the
    // scheduler itself.
    if (m_scheduler.state() == QProcess::NotRunning)
        return;
    m_scheduler.terminate();
    if (!m_scheduler.waitForFinished(10000)) {
        m_scheduler.kill();
        m_scheduler.waitForFinished(5000);
    }
}

QStringList LocalCupsServer::jobDocuments() const
{
    QDir spool(m_root.filePath(QStringLiteral("spool")));
    QStringList documents;
    // cupsd names a document after its job and its place in it: d00012-001 is the first document
    // of job 12. The padded number makes the order of names the order of jobs, and a job's further
    // documents (-002 and on) are left out.
    const QStringList names = spool.entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        documents << spool.filePath(name);
    return documents;
}

// The count is checked before the time, so a count already reached returns true even with a
// timeout of 0. The wait sleeps without running an event loop: whatever sends the jobs must not
// depend on this thread's events.
bool LocalCupsServer::waitForJobs(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    while (jobDocuments().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The final "-" sends the text to standard output. A missing pdftotext gives an empty string, not
// an error.
QString LocalCupsServer::pdfText(const QString &pdfPath)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QString LocalCupsServer::pdfPageSize(const QString &pdfPath)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {pdfPath});
    tool.waitForFinished(30000);
    const QString info = QString::fromUtf8(tool.readAllStandardOutput());
    // From "Page size:      595.276 x 841.89 pts (A4)" this takes "595.276 x 841.89"; without such
    // a line the result is a null string.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+)")).match(info);
    return match.hasMatch() ? match.captured(1) : QString();
}
