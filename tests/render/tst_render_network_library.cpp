/*
 * Checks that a render from local stylesheets leaves libcurl out of the process and that a render
 * over HTTP brings it in. Setup copies a stylesheet set into a temporary folder; the first case
 * renders from that copy, the second from a local server offering the same files. Both then search
 * the list of loaded objects. The order matters because a library mapped by the fetch could still
 * be there when the local case looks.
 */
#include "FixtureFiles.h"
#include "LocalHttpServer.h"

#include "engine/render/ExtractRenderer.h"

#include <QTemporaryDir>
#include <QTest>

#include <link.h>

#include <cstring>

namespace {

// Whether the network library is mapped into this process.
bool networkLibraryLoaded()
{
    bool found = false;
    // dl_iterate_phdr takes a plain function pointer, so the lambda captures nothing and the flag
    // travels through the data argument. Returning 0 keeps the walk going.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            // A substring match accepts any folder and version suffix, such as libcurl.so.4.
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libcurl"))
                *static_cast<bool *>(data) = true;
            return 0;
        },
        &found);
    return found;
}

} // namespace

// Most renders never touch the network: the network library, costlier to load
// than a whole local render, is loaded only for the first fetch. The cases run
// in this order in one process.
class NetworkLibraryTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void localRenderLeavesItUnloaded();
    void firstFetchLoadsIt();

private:
    QString writeExtract(const QByteArray &href) const;
    RenderSettings settings() const;

    QTemporaryDir m_work;
};

void NetworkLibraryTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    // If the test program linked to the library, it would be mapped from the start and neither
    // case would prove anything.
    QVERIFY2(!networkLibraryLoaded(), "the test itself must not bring the network library in");
    for (const char *file : {"main.xsl", "base.xsl", "parts/object.xsl", "parts/units.xml", "dict/regions.xml"}) {
        const QString name = QString::fromLatin1(file);
        FixtureFiles::write(m_work.filePath(name),
                            FixtureFiles::testData(NORVALIS_TEST_DATA_DIR, QStringLiteral("stylesheet/") + name));
    }
}

QString NetworkLibraryTest::writeExtract(const QByteArray &href) const
{
    QByteArray extract = FixtureFiles::testData(NORVALIS_TEST_DATA_DIR, QStringLiteral("land-extract.xml"));
    // The fixture carries a placeholder for the address. Both cases write the same extract.xml,
    // the later one over the earlier.
    extract.replace("@HREF@", href);
    return FixtureFiles::write(m_work.filePath(QStringLiteral("extract.xml")), extract);
}

RenderSettings NetworkLibraryTest::settings() const
{
    RenderSettings settings;
    settings.cacheDir = m_work.filePath(QStringLiteral("cache"));
    return settings;
}

void NetworkLibraryTest::localRenderLeavesItUnloaded()
{
    ExtractRenderer renderer(settings());
    const RenderedPage page = renderer.render(writeExtract("main.xsl"));
    // A render that failed early would also leave the library unloaded, so success is checked
    // first.
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    QVERIFY(!networkLibraryLoaded());
}

void NetworkLibraryTest::firstFetchLoadsIt()
{
    LocalHttpServer server;
    QVERIFY(server.start());
    // The folder layout is kept under /xsl/ so that relative references between the parts lead
    // back to this server.
    for (const char *file : {"main.xsl", "base.xsl", "parts/object.xsl", "parts/units.xml", "dict/regions.xml"}) {
        server.serve(
            QByteArray("/xsl/") + file,
            FixtureFiles::testData(NORVALIS_TEST_DATA_DIR, QStringLiteral("stylesheet/") + QLatin1String(file)));
    }
    ExtractRenderer renderer(settings());
    const RenderedPage page = renderer.render(writeExtract(server.url("/xsl/main.xsl")));
    // Compared before the kind so that a failure prints the renderer's own message.
    QCOMPARE(page.errorText, QString());
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    QVERIFY(QString::fromUtf8(page.html).contains(QStringLiteral("Регион: Москва")));
    QVERIFY(networkLibraryLoaded());
}

QTEST_GUILESS_MAIN(NetworkLibraryTest)
#include "tst_render_network_library.moc"
