// Files that are not regular files, or are far too big, in every place the
// renderer reads a local file: the extract, its stylesheet, a part the
// stylesheet includes, a document() it reads, the extra CA file; and small
// extracts made to take the machine's memory or time. Each render must end
// soon with a page that says in Russian what is wrong with which file. The renders run in norvalis-render, bounded in
// time and memory, so that a render that blocks or reads without end fails the row instead of the whole suite.
#include "FixtureFiles.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Far above what a render needs, far below what reading /dev/zero reaches.
const rlim_t toolAddressSpaceBytes = 4ULL << 30;
const int toolTimeoutMs = 90000;

const QByteArray stylesheetHead =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
    "<xsl:output method=\"html\" encoding=\"utf-8\"/>\n";

QByteArray extractNaming(const QByteArray &href)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" + href
           + "\"?>\n<Extract><Name>Дом</Name></Extract>\n";
}

} // namespace

class HostileFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void hostileFileEndsTheRenderWithAPage_data();
    void hostileFileEndsTheRenderWithAPage();
    void smallFileThatWouldTakeTheMachineIsStopped_data();
    void smallFileThatWouldTakeTheMachineIsStopped();
    void memoryLimitFromTheSettingsFile();

private:
    QString path(const QString &name) const { return m_work->filePath(name); }
    QString makeHostile(const QString &kind);
    ToolRun render(const QString &extract, const QString &caFile) const;

    std::unique_ptr<QTemporaryDir> m_work;
};

void HostileFilesTest::initTestCase()
{
#ifndef NORVALIS_RENDER_TOOL
    QSKIP("norvalis-render is not built");
#endif
}

void HostileFilesTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
}

void HostileFilesTest::hostileFileEndsTheRenderWithAPage_data()
{
    QTest::addColumn<QString>("role"); // where the renderer meets the file
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // what the page must say about it

    const QList<QPair<QString, QString>> kinds{
        {QStringLiteral("fifo"), QStringLiteral("именованный канал")},
        {QStringLiteral("device"), QStringLiteral("устройство")},
        {QStringLiteral("link to a device"), QStringLiteral("устройство")},
        {QStringLiteral("oversized"), QStringLiteral("слишком велик")},
        {QStringLiteral("folder"), QStringLiteral("папка")},
        {QStringLiteral("vanished"), QStringLiteral("не найден")},
    };
    for (const QString &role : {QStringLiteral("extract"), QStringLiteral("stylesheet"), QStringLiteral("include"),
                                QStringLiteral("document"), QStringLiteral("CA file")}) {
        for (const auto &[kind, reason] : kinds)
            QTest::addRow("%s, %s", qPrintable(role), qPrintable(kind)) << role << kind << reason;
    }
}

void HostileFilesTest::hostileFileEndsTheRenderWithAPage()
{
    QFETCH(QString, role);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString hostile = makeHostile(kind);
    const QByteArray href = hostile.toUtf8();

    QString extract = path(QStringLiteral("extract.xml"));
    QString caFile;
    if (role == QLatin1String("extract")) {
        extract = hostile;
    } else if (role == QLatin1String("stylesheet")) {
        FixtureFiles::write(extract, extractNaming(href));
    } else if (role == QLatin1String("include")) {
        FixtureFiles::write(path(QStringLiteral("main.xsl")),
                            stylesheetHead + "<xsl:include href=\"" + href
                                + "\"/>\n"
                                  "<xsl:template match=\"/\"><p>Конец</p></xsl:template>\n</xsl:stylesheet>\n");
        FixtureFiles::write(extract, extractNaming("main.xsl"));
    } else if (role == QLatin1String("document")) {
        FixtureFiles::write(path(QStringLiteral("main.xsl")),
                            stylesheetHead + "<xsl:template match=\"/\"><p>[<xsl:value-of select=\"document('" + href
                                + "')\"/>]</p><p>Конец</p></xsl:template>\n</xsl:stylesheet>\n");
        FixtureFiles::write(extract, extractNaming("main.xsl"));
    } else {
        // The CA file is read before the first fetch, so no server is needed.
        caFile = hostile;
        FixtureFiles::write(extract, extractNaming("https://127.0.0.1:9/style.xsl"));
    }

    const ToolRun run = render(extract, caFile);
    QVERIFY2(run.finished, "norvalis-render did not finish in time or was stopped: a file blocked the render "
                           "or was read without end");
    if (role == QLatin1String("document")) {
        // A document that cannot be read is a gap in the page, as with a missing dictionary.
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.outText().contains(QStringLiteral("<p>[]</p><p>Конец</p>")), qPrintable(run.outText().left(2000)));
        return;
    }
    // A stylesheet that cannot be had leaves the extract's tree under the
    // reason (exit 0 with a warning); an extract that cannot be read, an error page.
    QCOMPARE(run.exitCode, role == QLatin1String("extract") ? 1 : 0);
    QVERIFY(run.outText().contains(QStringLiteral("<html lang=\"ru\">")));
    // The page of an extract is titled with its name; any other file is named in full.
    const QString named = role == QLatin1String("extract") ? QFileInfo(hostile).fileName() : hostile;
    QVERIFY2(run.outText().contains(named), qPrintable(run.outText().left(2000)));
    QVERIFY2(run.outText().contains(reason), qPrintable(run.outText().left(2000)));
}

// Entities nested ten deep, ten references a level: a few hundred bytes that
// expand to gigabytes wherever the last one is used.
QByteArray nestedEntities(const QByteArray &use)
{
    QByteArray dtd = "<!DOCTYPE Extract [\n<!ENTITY e0 \"ха-ха\">\n";
    for (int level = 1; level <= 9; ++level) {
        dtd += "<!ENTITY e" + QByteArray::number(level) + " \"";
        for (int reference = 0; reference < 10; ++reference)
            dtd += "&e" + QByteArray::number(level - 1) + ';';
        dtd += "\">\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + dtd + "]>\n" + use + "\n";
}

// One element with as many attributes: libxml2 compares each with all before it.
QByteArray manyAttributes(int count)
{
    QByteArray extract = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Extract";
    extract.reserve(count * 16);
    for (int attribute = 0; attribute < count; ++attribute)
        extract += " a" + QByteArray::number(attribute) + "=\"1\"";
    return extract + "/>\n";
}

void HostileFilesTest::smallFileThatWouldTakeTheMachineIsStopped_data()
{
    QTest::addColumn<QByteArray>("extract");
    QTest::addColumn<QString>("reason");

    const QString expansion = QStringLiteral("разворачивается в текст больше 1 МБ");
    QTest::newRow("entities in an attribute") << nestedEntities("<Extract Name=\"&e9;\"/>") << expansion;
    QTest::newRow("entities in text") << nestedEntities("<Extract>&e9;</Extract>") << expansion;
    QTest::newRow("200,000 attributes on one element")
        << manyAttributes(200000) << QStringLiteral("больше 10000 атрибутов");
}

// The file would take gigabytes or minutes: the render stops it by itself,
// with a page that says why, long before the test's own bounds.
void HostileFilesTest::smallFileThatWouldTakeTheMachineIsStopped()
{
    QFETCH(QByteArray, extract);
    QFETCH(QString, reason);
    const ToolRun run = render(FixtureFiles::write(path(QStringLiteral("extract.xml")), extract), {});
    QVERIFY2(run.finished, "norvalis-render did not finish in time or was stopped");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.outText().contains(reason), qPrintable(run.outText().left(2000)));
}

// The settings file's MaxMemoryMB bounds a render as NORVALIS_MAX_MEMORY_MB does.
void HostileFilesTest::memoryLimitFromTheSettingsFile()
{
    QByteArray rooms;
    for (int room = 0; room < 40000; ++room)
        rooms += "<Room><Number>" + QByteArray::number(room) + "</Number></Room>";
    const QString extract =
        FixtureFiles::write(path(QStringLiteral("extract.xml")),
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Extract>" + rooms + "</Extract>\n");
    const ToolRun unbounded = render(extract, {});
    QCOMPARE(unbounded.exitCode, 0);

    FixtureFiles::write(path(QStringLiteral("config/Norvalis/Norvalis.ini")), "[Render]\r\nMaxMemoryMB=1\r\n");
    const ToolRun bounded = render(extract, {});
    QVERIFY2(bounded.finished, "norvalis-render did not finish");
    QCOMPARE(bounded.exitCode, 1);
    QVERIFY2(bounded.outText().contains(QStringLiteral("слишком велика для памяти")), qPrintable(bounded.outText()));
    QVERIFY2(bounded.outText().contains(QStringLiteral("MaxMemoryMB")), qPrintable(bounded.outText()));
}

QString HostileFilesTest::makeHostile(const QString &kind)
{
    const QString file = path(QStringLiteral("hostile.xsl"));
    if (kind == QLatin1String("fifo")) {
        if (::mkfifo(QFile::encodeName(file).constData(), 0600) != 0)
            qFatal("cannot make a FIFO at %s", qPrintable(file));
    } else if (kind == QLatin1String("device")) {
        return QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("link to a device")) {
        if (!QFile::link(QStringLiteral("/dev/zero"), file))
            qFatal("cannot link %s", qPrintable(file));
    } else if (kind == QLatin1String("oversized")) {
        QFile big(file);
        if (!big.open(QIODevice::WriteOnly) || big.write("<a>") != 3 || !big.resize(600LL * 1024 * 1024))
            qFatal("cannot write %s", qPrintable(file)); // sparse: costs no disk
    } else if (kind == QLatin1String("folder")) {
        QDir().mkpath(file);
    } else {
        FixtureFiles::write(file, "<a/>");
        QFile::remove(file);
    }
    return file;
}

ToolRun HostileFilesTest::render(const QString &extract, const QString &caFile) const
{
#ifdef NORVALIS_RENDER_TOOL
    ToolRun::Options options;
    options.environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    options.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    options.environment.remove(QStringLiteral("NORVALIS_STYLESHEET_DIR"));
    options.environment.remove(QStringLiteral("NORVALIS_MAX_MEMORY_MB"));
    // The stylesheets here stand for the user's own, which may read any file:
    // each hostile file reaches the reader instead of being refused first.
    options.environment.insert(QStringLiteral("NORVALIS_TEMPLATE_DIR"), m_work->path());
    if (caFile.isEmpty())
        options.environment.remove(QStringLiteral("NORVALIS_CA_FILE"));
    else
        options.environment.insert(QStringLiteral("NORVALIS_CA_FILE"), caFile);
    options.timeoutMs = toolTimeoutMs;
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer reserves its shadow memory as address space: with this
    // bound a sanitized build could not start, and relies on the render's own bounds.
    options.childSetup = [] {
        const rlimit limit{toolAddressSpaceBytes, toolAddressSpaceBytes};
        ::setrlimit(RLIMIT_AS, &limit);
    };
#endif
    return ToolRun::run(QStringLiteral(NORVALIS_RENDER_TOOL), {extract}, options);
#else
    Q_UNUSED(extract);
    Q_UNUSED(caFile);
    return {};
#endif
}

QTEST_GUILESS_MAIN(HostileFilesTest)
#include "tst_render_hostile_files.moc"
