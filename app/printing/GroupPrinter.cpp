/*
 * Takes one browser through a list of files: load, wait until complete, then print or note why
 * not. Waiting handles events, so the browser may be destroyed in the middle of a run; it is held
 * in a QPointer and tested again after each wait. The results are reset when a run starts and stay
 * for summary() to read afterwards.
 */
#include "app/printing/GroupPrinter.h"

#include "ui/print/PrintSpooler.h"

#include "core/AppError.h"
#include "core/ExtractFile.h"
#include "ui/browser/WebBrowser.h"
#include "core/EventWait.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Marks a group print as running for as long as it is in scope.
class RunningFlag
{
public:
    explicit RunningFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }

private:
    bool &m_flag;
};

// A time bound as a message names it: "5 минут", "1 минуту", "2 секунды".
QString durationText(int milliseconds)
{
    // Minutes are named only when the time is a whole number of them; otherwise seconds are used,
    // rounded up. So 300000 gives 5 minutes, 90000 gives 90 seconds and 1500 gives 2 seconds.
    const bool inMinutes = milliseconds >= 60000 && milliseconds % 60000 == 0;
    const int count = inMinutes ? milliseconds / 60000 : (milliseconds + 999) / 1000;
    const int last = count % 10;
    const int lastTwo = count % 100;
    // Picks the Russian plural: form 0 for 1 and 21, form 1 for 2 to 4 and 22, form 2 for the
    // rest. The last two digits are needed because 11 to 14 take form 2 despite their last digit.
    int form = 2;
    if (last == 1 && lastTwo != 11)
        form = 0;
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        form = 1;
    static const char *const minutes[] = {"минуту", "минуты", "минут"};
    static const char *const seconds[] = {"секунду", "секунды", "секунд"};
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8((inMinutes ? minutes : seconds)[form]);
}

} // namespace

QString GroupPrinter::noPrinterMessage()
{
    return PrintSpooler::noPrinterMessage(QStringLiteral("групповую печать"));
}

bool GroupPrinter::run(const QStringList &paths)
{
    // Cleared by the destructor, so the flag also drops on the early returns and when a load
    // timeout throws.
    RunningFlag running(m_running);
    const QVariant printIn = QVariant::fromValue<short>(WebBrowser::PrintWaitForCompletion);
    QVariant printOut;
    m_printed = 0;
    m_notPrinted.clear();
    for (const QString &path : paths) {
        if (!m_browser)
            return false; // the window is being destroyed
        const QString name = QFileInfo(path).fileName();
        if (!ExtractFile::exists(path)) {
            m_notPrinted.append(QStringLiteral("%1: файл удалён или недоступен.").arg(name));
            continue;
        }
        m_browser->Navigate(path);
        waitForDocument(path);
        if (!m_browser)
            return false;
        const QString error = m_browser->renderError();
        if (error.isEmpty()) {
            m_browser->ExecWB(WebBrowser::CmdPrint, WebBrowser::OptDontPromptUser, printIn, &printOut);
            ++m_printed;
        } else {
            // simplified() turns line breaks in the error into spaces, keeping one line per file
            // in the summary.
            m_notPrinted.append(name + QStringLiteral(": ") + error.simplified());
        }
        QCoreApplication::processEvents();
    }
    return true;
}

QString GroupPrinter::summary() const
{
    QString text = QStringLiteral("Напечатано файлов: %1.").arg(m_printed);
    if (!m_notPrinted.isEmpty())
        text += QStringLiteral("\r\nНе напечатаны (%1):\r\n").arg(m_notPrinted.size())
                + m_notPrinted.join(QStringLiteral("\r\n"));
    return text;
}

void GroupPrinter::pageSetup()
{
    waitForDocument();
    if (m_browser)
        m_browser->ExecWB(WebBrowser::CmdPageSetup, WebBrowser::OptPromptUser);
}

void GroupPrinter::waitForDocument(const QString &path)
{
    // A destroyed browser ends the wait as successfully as a loaded document does, so callers must
    // test m_browser before they use it. Only the timeout gives false.
    const bool loaded = EventWait::until(
        [this] { return !m_browser || m_browser->ReadyState() == WebBrowser::Complete; }, m_loadTimeoutMs);
    if (!loaded) {
        const QString name = path.isEmpty() ? QStringLiteral("документ") : QFileInfo(path).fileName();
        // Both values go into one arg() call, so a file name that contains "%2" is not itself
        // filled in.
        throw AppError(QStringLiteral("Файл «%1» не загрузился за %2; групповая печать остановлена")
                           .arg(name, durationText(m_loadTimeoutMs)));
    }
}
