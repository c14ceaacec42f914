// When an extract cannot be shown as it should be: every error page says what
// happened and what to do in Russian first, with the library's own words
// below; a runaway stylesheet is stopped at a time or memory bound, or when
// its page is no longer wanted; the error that failed a transform leads its
// page however many messages came before it.
#include "FixtureFiles.h"
#include "LocalHttpServer.h"
#include "engine/render/ExtractRenderer.h"
#include "engine/render/MemoryBudget.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

// The body becomes the only template, matching the document root, so it decides the whole page. It
// goes in unescaped and may be markup that is deliberately wrong.
QByteArray stylesheetWith(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
           "<xsl:template match=\"/\">"
           + body + "</xsl:template>\n</xsl:stylesheet>\n";
}

QByteArray extractFor(const QByteArray &href)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" + href
           + "\"?>\n<Extract><Object><Name>Квартира</Name><Area>54.3</Area></Object></Extract>\n";
}

// The Latin words of a text once addresses and file names are taken out;
// the abbreviations a Russian reader knows are allowed.
QStringList latinWords(QString text)
{
    // Removes each run of characters without spaces that holds a slash, and names ending in .xsl
    // or .xml. From "view.xsl: parser error" the words parser and error remain.
    text.remove(QRegularExpression(QStringLiteral("\\S*/\\S*|\\S+\\.(xsl|xml)\\b")));
    QStringList words;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("[A-Za-z]{2,}")).globalMatch(text);
    while (it.hasNext()) {
        const QString word = it.next().captured();
        // The comparison respects case: XML is allowed, while xml standing alone would be listed.
        if (!QStringList{QStringLiteral("XML"), QStringLiteral("PDF"), QStringLiteral("ZIP"), QStringLiteral("HTTP")}
                 .contains(word))
            words << word;
    }
    return words;
}

} // namespace

class RenderFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageLeadsWithRussianAndKeepsLibraryWords_data();
    void pageLeadsWithRussianAndKeepsLibraryWords();
    void runawayTransformIsStopped_data();
    void runawayTransformIsStopped();
    void unwantedTransformStopsEarly();
    void readingIsBoundedLikeTheTransform_data();
    void readingIsBoundedLikeTheTransform();
    void failingErrorLeadsAfterManyMessages();
    void memoryCapComesFromPhysicalMemory_data();
    void memoryCapComesFromPhysicalMemory();
    void extractTooLargeForMemoryIsRefusedUnread();

private:
    RenderSettings settings() const;
    QString path(const QString &name) const { return m_work->filePath(name); }
    QString writeStyledExtract(const QByteArray &stylesheet, const QString &name = QStringLiteral("extract.xml"));

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<LocalHttpServer> m_server;
};

// Each data row gets its own folder and server, so a view.xsl, a cached copy or a stopped server
// from one row cannot affect the next.
void RenderFailuresTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
}

void RenderFailuresTest::cleanup()
{
    m_server.reset();
    m_work.reset();
}

RenderSettings RenderFailuresTest::settings() const
{
    // The short transfer timeout lets the row with the silent server end soon. Tests that need
    // other bounds change their own copy of these settings.
    RenderSettings settings;
    settings.cacheDir = m_work->filePath(QStringLiteral("cache"));
    settings.connectTimeoutMs = 2000;
    settings.transferTimeoutMs = 500;
    return settings;
}

// The stylesheet is always written as view.xsl beside the extract, so a second call within one
// test replaces the first stylesheet.
QString RenderFailuresTest::writeStyledExtract(const QByteArray &stylesheet, const QString &name)
{
    FixtureFiles::write(path(QStringLiteral("view.xsl")), stylesheet);
    return FixtureFiles::write(path(name), extractFor("view.xsl"));
}

void RenderFailuresTest::pageLeadsWithRussianAndKeepsLibraryWords_data()
{
    // Picks the branch in the test below by exact text, so a new row needs a branch of its own;
    // without one the extract's path stays empty.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("libraryWords"); // what the library said, as it said it

    // These are fragments of what the XML, XSLT and network libraries say, matched without regard
    // to case. They depend on the wording of those libraries.
    QTest::newRow("extract cut short") << "extract cut short"
                                       << "Premature end of data";
    QTest::newRow("extract with mismatched tags") << "extract with mismatched tags"
                                                  << "Opening and ending tag mismatch";
    QTest::newRow("stylesheet is not XML") << "stylesheet is not XML"
                                           << "error parsing attribute name";
    QTest::newRow("broken expression") << "broken expression"
                                       << "could not compile select expression";
    // The variable's name is looked for here, not a phrase: it must survive into the detail so
    // that the reader can find it in the stylesheet.
    QTest::newRow("undeclared variable") << "undeclared variable"
                                         << "nowhere";
    QTest::newRow("server refuses connection") << "server refuses connection"
                                               << "connect";
    QTest::newRow("server does not answer") << "server does not answer"
                                            << "timed out";
}

void RenderFailuresTest::pageLeadsWithRussianAndKeepsLibraryWords()
{
    QFETCH(QString, failure);
    QFETCH(QString, libraryWords);
    QString extract;
    if (failure == QLatin1String("extract cut short")) {
        extract = FixtureFiles::write(path(QStringLiteral("cut.xml")), "<Extract>\n<Object>\n<Name>Дом</Name>\n");
    } else if (failure == QLatin1String("extract with mismatched tags")) {
        extract = FixtureFiles::write(path(QStringLiteral("tags.xml")), "<Extract>\n<Name>Дом</Nam>\n</Extract>\n");
    } else if (failure == QLatin1String("stylesheet is not XML")) {
        // The start tag is never closed, so the parser meets a second < where it expects an
        // attribute name.
        extract = writeStyledExtract("<xsl:stylesheet version=\"1.0\"\n<xsl:template/>");
    } else if (failure == QLatin1String("broken expression")) {
        extract = writeStyledExtract(stylesheetWith("<p><xsl:value-of select=\"1 +\"/></p>"));
    } else if (failure == QLatin1String("undeclared variable")) {
        extract = writeStyledExtract(stylesheetWith("<p><xsl:value-of select=\"$nowhere\"/></p>"));
    } else if (failure == QLatin1String("server refuses connection")) {
        // The address is taken while the server still runs and has a port; after stop() nothing of
        // the test listens there, and the connection is refused.
        const QByteArray address = m_server->url("/xsl/view.xsl");
        m_server->stop();
        extract = FixtureFiles::write(path(QStringLiteral("remote.xml")), extractFor(address));
    } else if (failure == QLatin1String("server does not answer")) {
        // The connection is accepted but no reply comes, so it is the transfer timeout of 500 ms
        // that ends the wait.
        m_server->serve("/xsl/view.xsl", {}, 200, LocalHttpServer::neverAnswer);
        extract = FixtureFiles::write(path(QStringLiteral("remote.xml")), extractFor(m_server->url("/xsl/view.xsl")));
    }

    const RenderedPage page = ExtractRenderer(settings()).render(extract);
    // A page without an error fails here and shows its first 2000 bytes, which tell what was
    // rendered instead.
    QVERIFY2(!page.errorText.isEmpty(), page.html.left(2000).constData());
    // The sentence for the reader may hold no Latin beyond addresses, file names and the known
    // abbreviations; the library's English belongs in errorDetail, checked next.
    QVERIFY2(latinWords(page.errorText).isEmpty(), qPrintable(page.errorText));
    QVERIFY2(page.errorDetail.contains(libraryWords, Qt::CaseInsensitive), qPrintable(page.errorDetail));

    // On the page the sentence comes first and the library's words below it, in smaller type.
    const QString html = QString::fromUtf8(page.html);
    // Both texts are escaped as on the page, since a message that quotes < or & would not be found
    // in its raw form.
    const qsizetype sentence = html.indexOf(FixtureFiles::htmlEscaped(page.errorText));
    const qsizetype detail =
        html.indexOf(QStringLiteral("<p class=\"detail\">") + FixtureFiles::htmlEscaped(page.errorDetail));
    // indexOf gives -1 for text that is absent. Requiring sentence >= 0 matters: with a missing
    // sentence, any detail found would count as coming after it.
    QVERIFY2(sentence >= 0 && detail > sentence, qPrintable(html.left(3000)));
    // Accepts sizes from 10 to 13 pixels within the braces of the .detail rule.
    QVERIFY(QRegularExpression(QStringLiteral("\\.detail\\{[^}]*font-size:1[0-3]px")).match(html).hasMatch());
}

void RenderFailuresTest::runawayTransformIsStopped_data()
{
    QTest::addColumn<QString>("stylesheet");
    QTest::addColumn<qint64>("timeLimitMs");
    QTest::addColumn<qint64>("memoryLimitBytes");
    QTest::addColumn<QString>("reason");

    // Each row leaves the other bound far away, so that the reason can only be the one meant. Here
    // memory ends the transform at 64 << 20 bytes, which is 64 MB, long before ten minutes pass;
    // the next row has 1 GB to spare but two seconds to run.
    QTest::newRow("string doubled without end")
        << "doubling.xsl" << qint64(10 * 60 * 1000) << qint64(64 << 20) << "больше 64 МБ памяти";
    QTest::newRow("loops within loops") << "endless.xsl" << qint64(2000) << qint64(1LL << 30) << "дольше 2 с";
}

void RenderFailuresTest::runawayTransformIsStopped()
{
    QFETCH(QString, stylesheet);
    QFETCH(qint64, timeLimitMs);
    QFETCH(qint64, memoryLimitBytes);
    QFETCH(QString, reason);
    RenderSettings bounded = settings();
    bounded.transformTimeLimitMs = timeLimitMs;
    bounded.transformMemoryLimitBytes = memoryLimitBytes;
    ExtractRenderer renderer(bounded);
    // Whatever the test data file is called, it is saved as view.xsl, and that is the name the
    // error text must give below.
    FixtureFiles::write(path(QStringLiteral("view.xsl")),
                        FixtureFiles::testData(NORVALIS_TEST_DATA_DIR, QStringLiteral("runaway/") + stylesheet));
    // Enough nodes that loops within loops outlast the limit on any machine
    // (some 30 to the 8th steps; a handful of nodes ends in a second).
    QByteArray rooms;
    for (int room = 0; room < 30; ++room)
        rooms += "<Room/>";
    const QString extract = FixtureFiles::write(
        path(QStringLiteral("extract.xml")),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n"
        "<Extract><Object><Name>Квартира</Name>"
            + rooms + "</Object></Extract>\n");

    QElapsedTimer clock;
    clock.start();
    const RenderedPage page = renderer.render(extract);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(page.kind, RenderedPage::Kind::Error);
    QVERIFY2(page.errorText.contains(reason), qPrintable(page.errorText));
    QVERIFY2(page.errorText.contains(QStringLiteral("view.xsl")), qPrintable(page.errorText));
    QVERIFY2(page.html.contains(FixtureFiles::htmlEscaped(page.errorText).toUtf8()), "the page does not say it");
    // The 30 seconds on top allow for a slow machine and for the time between two checks of the
    // bound. For the row of two seconds this means 32 in all.
    QVERIFY2(elapsed < timeLimitMs + 30000, qPrintable(QStringLiteral("stopped after %1 ms").arg(elapsed)));
    qInfo("%s stopped after %lld ms", qPrintable(stylesheet), elapsed);

    // The renderer is free and whole for the next extract.
    FixtureFiles::write(path(QStringLiteral("good.xsl")),
                        stylesheetWith("<p>Объект: <xsl:value-of select=\"/Extract/Object/Name\"/></p>"));
    // The same renderer object is used again on purpose: a stop flag or a memory count left over
    // from the aborted run would spoil this plain extract.
    const RenderedPage next =
        renderer.render(FixtureFiles::write(path(QStringLiteral("good.xml")), extractFor("good.xsl")));
    QCOMPARE(next.errorText, QString());
    QVERIFY(QString::fromUtf8(next.html).contains(QStringLiteral("Объект: Квартира")));
}

void RenderFailuresTest::unwantedTransformStopsEarly()
{
    // The limit is twice the 30 seconds allowed below, so an early end can only come from the
    // callback, not from the clock.
    RenderSettings patient = settings();
    patient.transformTimeLimitMs = 60 * 1000;
    const QString extract =
        writeStyledExtract(FixtureFiles::testData(NORVALIS_TEST_DATA_DIR, QStringLiteral("runaway/endless.xsl")));
    // Atomic, so that the count holds whichever thread the renderer asks from.
    std::atomic<int> asked{0};

    QElapsedTimer clock;
    clock.start();
    // Answers yes to the first and second question and no to the third.
    const RenderedPage page = ExtractRenderer(patient).render(extract, [&asked] { return ++asked < 3; });
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QStringLiteral("stopped after %1 ms").arg(clock.elapsed())));
    // Exactly three: the renderer has asked repeatedly during the work, and has not asked again
    // once told no.
    QCOMPARE(asked.load(), 3);
    QCOMPARE(page.kind, RenderedPage::Kind::Error);
}

void RenderFailuresTest::readingIsBoundedLikeTheTransform_data()
{
    QTest::addColumn<qint64>("timeLimitMs");
    QTest::addColumn<qint64>("memoryLimitBytes");
    QTest::addColumn<QString>("reason");

    // With a limit of 0 ms the first check of the clock is already too late, and 1 GB keeps memory
    // out of it. The other row swaps the roles: ten minutes, but only 1 << 20 bytes, which is 1
    // MB.
    QTest::newRow("time") << qint64(0) << qint64(1LL << 30) << "Файл читался дольше 0 с";
    QTest::newRow("memory") << qint64(10 * 60 * 1000) << qint64(1 << 20) << "Чтение файла заняло больше 1 МБ";
}

// The bounds of a render cover reading the extract, not only its stylesheet:
// with no time or little memory the reading itself is stopped.
void RenderFailuresTest::readingIsBoundedLikeTheTransform()
{
    QFETCH(qint64, timeLimitMs);
    QFETCH(qint64, memoryLimitBytes);
    QFETCH(QString, reason);
    RenderSettings bounded = settings();
    bounded.transformTimeLimitMs = timeLimitMs;
    // The allowances per megabyte are set to zero here and below, so that the limits stay at the 0
    // s and 1 MB which the expected messages name.
    bounded.transformTimePerMegabyteMs = 0;
    bounded.transformMemoryLimitBytes = memoryLimitBytes;
    bounded.transformMemoryPerMegabyteBytes = 0;
    QByteArray rooms;
    // Makes about 1.7 MB of XML, more than the 1 MB bound even before it becomes a tree in memory.
    for (int room = 0; room < 50000; ++room)
        rooms += "<Room><Number>" + QByteArray::number(room) + "</Number></Room>";
    // A stylesheet that does next to nothing, so the bound is met while reading and not in the
    // transform.
    FixtureFiles::write(path(QStringLiteral("view.xsl")), stylesheetWith("<p>Конец</p>"));
    const QString extract = FixtureFiles::write(
        path(QStringLiteral("extract.xml")),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\"?>\n"
        "<Extract><Object><Name>Квартира</Name>"
            + rooms + "</Object></Extract>\n");

    const RenderedPage page = ExtractRenderer(bounded).render(extract);
    QCOMPARE(page.kind, RenderedPage::Kind::Error);
    QVERIFY2(page.errorText.contains(reason), qPrintable(page.errorText));
}

void RenderFailuresTest::memoryCapComesFromPhysicalMemory_data()
{
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<qint64>("bytes");
    // MemTotal stands between other lines, so it must be found by name. Its kB are units of 1024
    // bytes: 24683536 kB are 25275940864 bytes, and the default cap is half of that, 12637970432.
    QTest::newRow("linux") << QByteArray("MemFree:   100 kB\nMemTotal:       24683536 kB\nSwapTotal: 0 kB\n")
                           << qint64(24683536) * 1024;
    QTest::newRow("no total") << QByteArray("MemFree: 100 kB\n") << qint64(0);
    // A unit other than kB gives 0, meaning unknown, instead of a figure wrong by a large factor.
    QTest::newRow("other unit") << QByteArray("MemTotal: 24 GB\n") << qint64(0);
    QTest::newRow("not a number") << QByteArray("MemTotal: many kB\n") << qint64(0);
    QTest::newRow("empty") << QByteArray() << qint64(0);
}

// The cap is half of MemTotal, unless NORVALIS_MAX_MEMORY_MB names another.
void RenderFailuresTest::memoryCapComesFromPhysicalMemory()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(qint64, bytes);
    QCOMPARE(MemoryBudget::physicalBytes(meminfo), bytes);
    const QString file = FixtureFiles::write(path(QStringLiteral("meminfo")), meminfo);
    // The unknown cases give 0 here as well, as half of 0 is 0.
    QCOMPARE(MemoryBudget::defaultBytes(file), bytes / 2);

    // A failed QCOMPARE returns from the function at once, so the old value is put back by a scope
    // guard. A null value means that the variable was not set, and it is then removed, not set to
    // an empty text.
    const QByteArray saved = qgetenv("NORVALIS_MAX_MEMORY_MB");
    const auto restore = qScopeGuard(
        [&saved] { saved.isNull() ? qunsetenv("NORVALIS_MAX_MEMORY_MB") : qputenv("NORVALIS_MAX_MEMORY_MB", saved); });
    qputenv("NORVALIS_MAX_MEMORY_MB", "300");
    QCOMPARE(RenderSettings::fromEnvironment().maxMemoryBytes, 300LL << 20);
    // Text that is not a number is ignored and the default applies. The setting holds whole
    // megabytes, and shifting right and left by 20 bits drops the rest: 12637970432 bytes become
    // 12052 MB, or 12637437952 bytes.
    qputenv("NORVALIS_MAX_MEMORY_MB", "много");
    QCOMPARE(RenderSettings::fromEnvironment().maxMemoryBytes, (MemoryBudget::defaultBytes() >> 20) << 20);
    // Reads the memory of the machine that runs the test, where 0 would mean that its size could
    // not be found.
    QVERIFY(MemoryBudget::defaultBytes() > 0);
}

// A file that cannot fit in the memory a render may take is refused before
// it is read, and the page says how to raise the cap; under the cap it shows.
void RenderFailuresTest::extractTooLargeForMemoryIsRefusedUnread()
{
    // Each room takes 30 bytes of tags and one to five digits, 1738890 bytes in all. Divided by
    // 1048576 that is 1.66, the 1.7 MB of the expected message.
    QByteArray rooms;
    for (int room = 0; room < 50000; ++room)
        rooms += "<Room><Number>" + QByteArray::number(room) + "</Number></Room>";
    const QString extract =
        FixtureFiles::write(path(QStringLiteral("extract.xml")), "<Extract>" + rooms + "</Extract>\n");
    RenderSettings capped = settings();
    // The file itself would fit in 4 MB, but the 5.0 MB estimated for showing it would not; the
    // refusal rests on the estimate, not on the size of the file.
    capped.maxMemoryBytes = 4LL << 20;
    const RenderedPage refused = ExtractRenderer(capped).render(extract);
    QCOMPARE(refused.kind, RenderedPage::Kind::Error);
    QVERIFY2(refused.errorText.startsWith(QStringLiteral("Выписка слишком велика для памяти этого компьютера: "
                                                         "чтобы показать файл в 1.7 МБ, нужно не меньше 5.0 МБ памяти, "
                                                         "а на показ выписки отведено 4 МБ.")),
             qPrintable(refused.errorText));
    QVERIFY(refused.errorText.contains(QStringLiteral("NORVALIS_MAX_MEMORY_MB")));

    // The same file under a higher cap. It names no stylesheet, so the page is the XML tree.
    capped.maxMemoryBytes = 256LL << 20;
    QCOMPARE(ExtractRenderer(capped).render(extract).kind, RenderedPage::Kind::XmlTree);
}

// Six hundred missing dictionaries, each one a message, and then libxslt's
// recursion limit: the limit is what failed the transform, and the page says so.
void RenderFailuresTest::failingErrorLeadsAfterManyMessages()
{
    const QByteArray stylesheet =
        FixtureFiles::testData(NORVALIS_TEST_DATA_DIR, QStringLiteral("runaway/recursion-after-dictionaries.xsl"));
    // Counts the line breaks before the recursive call and adds one, so the expected line follows
    // edits to the test data. The searched text must stay in that file exactly as written here.
    const int recursionLine = stylesheet.left(stylesheet.indexOf("name=\"deeper\"><xsl:with-param")).count('\n') + 1;
    const RenderedPage page = ExtractRenderer(settings()).render(writeStyledExtract(stylesheet));

    QCOMPARE(page.kind, RenderedPage::Kind::Error);
    QVERIFY2(page.errorText.contains(QStringLiteral("строка %1").arg(recursionLine)), qPrintable(page.errorText));
    // The dictionaries' messages came first and are far more numerous, yet none of them may take
    // the place of the cause in the leading sentence.
    QVERIFY2(!page.errorText.contains(QStringLiteral("missing")), qPrintable(page.errorText));
    QVERIFY2(page.errorDetail.contains(QStringLiteral("infinite template recursion")), qPrintable(page.errorDetail));
    // The log keeps its first messages as well as the last ones.
    const QString html = QString::fromUtf8(page.html);
    // The last dictionary's message is kept although hundreds precede it, and the next check finds
    // the note that some messages were left out.
    QVERIFY(html.contains(QStringLiteral("missing-600.xml")));
    QVERIFY(html.contains(QStringLiteral("пропущено сообщений")));
}

QTEST_GUILESS_MAIN(RenderFailuresTest)
#include "tst_render_failures.moc"
