// Where fetched stylesheets are kept on disk: always inside the cache folder,
// one file per address.
#include "engine/render/RenderSettings.h"
#include "engine/render/StylesheetDiskCache.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class StylesheetDiskCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void pathStaysInsideCache_data();
    void pathStaysInsideCache();
    void distinctAddressesGetDistinctFiles();
    void onlyWebAddressesAreCached_data();
    void onlyWebAddressesAreCached();
    void writtenCopyIsReadBack();
    void cacheFolderIsSharedByAllCommands();
};

void StylesheetDiskCacheTest::pathStaysInsideCache_data()
{
    QTest::addColumn<QByteArray>("address");

    QTest::newRow("dot-dot segments") << QByteArray("https://portal.rosreestr.ru/xsl/../../../../etc/passwd");
    QTest::newRow("encoded dots") << QByteArray("https://portal.rosreestr.ru/%2e%2e/%2E%2E/etc/passwd");
    QTest::newRow("encoded slash") << QByteArray("https://portal.rosreestr.ru/..%2F..%2F..%2Fetc%2Fpasswd");
    QTest::newRow("backslashes") << QByteArray("https://portal.rosreestr.ru/..%5C..%5Cetc%5Cpasswd");
    QTest::newRow("dots in query") << QByteArray("https://portal.rosreestr.ru/a.xsl?f=../../../etc/passwd");
    QTest::newRow("single dot") << QByteArray("http://example.org/./././a.xsl");
    QTest::newRow("nul byte") << QByteArray("http://example.org/a%00/../b.xsl");
    // The name alone is over 1000 bytes, so it cannot become a path segment unshortened and still
    // pass the 255 byte check.
    QTest::newRow("very long name") << "http://example.org/" + QByteArray(1000, 'a') + ".xsl";
    // This address and the next one have no file name of their own, yet pathFor must still give a
    // path without an empty last segment.
    QTest::newRow("folder address") << QByteArray("http://example.org/xsl/");
    QTest::newRow("host only") << QByteArray("http://example.org");
}

void StylesheetDiskCacheTest::pathStaysInsideCache()
{
    QFETCH(QByteArray, address);
    const QString root = QStringLiteral("/var/cache/norvalis");
    const QString path = StylesheetDiskCache(root).pathFor(QUrl::fromEncoded(address));

    QVERIFY(!path.isEmpty());
    // The slash belongs to the check: without it a sibling such as /var/cache/norvalis-other would
    // pass as inside.
    QVERIFY2(path.startsWith(root + QLatin1Char('/')), qPrintable(path));
    // cleanPath resolves dots and doubled slashes, so equality means that the path was already in
    // its final form. The prefix check alone would accept root/../x.
    QCOMPARE(QDir::cleanPath(path), path);
    const QStringList segments = path.mid(root.size() + 1).split(QLatin1Char('/'));
    QVERIFY(!segments.contains(QStringLiteral("..")));
    QVERIFY(!segments.contains(QStringLiteral(".")));
    // Splitting a//b gives a, an empty string and b, so this rules out doubled slashes and one at
    // the end.
    QVERIFY(!segments.contains(QString()));
    QVERIFY(!path.contains(QChar(0)));
    QVERIFY(!path.contains(QLatin1Char('\\')));
    // The bound is in UTF-8 bytes, as common Linux file systems count a name: 200 Cyrillic letters
    // are 200 characters but 400 bytes.
    for (const QString &segment : segments)
        QVERIFY2(segment.toUtf8().size() <= 255, qPrintable(segment));
}

void StylesheetDiskCacheTest::distinctAddressesGetDistinctFiles()
{
    // Neighbours mostly differ in one respect: scheme, port, letter case, query or escaping. %3F
    // is a question mark within the name, not the start of a query, and %2520 decodes to the text
    // %20, not to a space. The two names of 300 letters differ only beyond 255 bytes, so cutting
    // them short would make them one.
    const QList<QByteArray> addresses{
        "https://portal.rosreestr.ru/xsl/common.xsl",
        "http://portal.rosreestr.ru/xsl/common.xsl",
        "https://portal.rosreestr.ru:8443/xsl/common.xsl",
        "https://portal.rosreestr.ru/xsl/Common.xsl",
        "https://portal.rosreestr.ru/xsl/common.xsl?v=1",
        "https://portal.rosreestr.ru/xsl/common.xsl?v=2",
        "https://portal.rosreestr.ru/xsl/common.xsl%3Fv=1",
        "https://portal.rosreestr.ru/xsl/common.xsl%25Qv=1",
        "https://portal.rosreestr.ru/xsl/common%20x.xsl",
        "https://portal.rosreestr.ru/xsl/common%2520x.xsl",
        "https://portal.rosreestr.ru/xsl/",
        "https://portal.rosreestr.ru/xsl/%25index",
        "https://portal.rosreestr.ru/xsl/" + QByteArray(300, 'a') + "1.xsl",
        "https://portal.rosreestr.ru/xsl/" + QByteArray(300, 'a') + "2.xsl",
        // Alike once decoded: an encoded slash, broken UTF-8, doubled slashes.
        "https://portal.rosreestr.ru/xsl/p%2Fcol.xsl",
        "https://portal.rosreestr.ru/xsl/p/col.xsl",
        "https://portal.rosreestr.ru/xsl/%FF%FE.xsl",
        "https://portal.rosreestr.ru/xsl/%FE%FF.xsl",
        "https://portal.rosreestr.ru/xsl//col.xsl",
        "https://portal.rosreestr.ru/xsl/col.xsl",
        "https://portal.rosreestr.ru/xsl/col.xsl?a=%26",
        "https://portal.rosreestr.ru/xsl/col.xsl?a=&",
    };
    const StylesheetDiskCache cache(QStringLiteral("/cache"));
    // Path to the address that took it first, so that a collision can name both addresses.
    QHash<QString, QByteArray> owners;
    for (const QByteArray &address : addresses) {
        const QString path = cache.pathFor(QUrl::fromEncoded(address));
        QVERIFY2(!owners.contains(path),
                 qPrintable(QStringLiteral("%1 and %2 share %3")
                                .arg(QString::fromUtf8(owners.value(path)), QString::fromUtf8(address), path)));
        owners.insert(path, address);
    }
}

void StylesheetDiskCacheTest::onlyWebAddressesAreCached_data()
{
    // Two schemes other than http and https, and an http address with an empty host.
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("file") << QByteArray("file:///etc/passwd");
    QTest::newRow("ftp") << QByteArray("ftp://example.org/a.xsl");
    QTest::newRow("no host") << QByteArray("http:///a.xsl");
}

void StylesheetDiskCacheTest::onlyWebAddressesAreCached()
{
    QFETCH(QByteArray, address);
    // An empty path is how pathFor says that an address has no place in the cache.
    QCOMPARE(StylesheetDiskCache(QStringLiteral("/cache")).pathFor(QUrl::fromEncoded(address)), QString());
}

void StylesheetDiskCacheTest::writtenCopyIsReadBack()
{
    QTemporaryDir root;
    const StylesheetDiskCache cache(root.path());
    // Cyrillic letters and a query together, so that reading and writing must agree on the path of
    // an address that needs escaping.
    const QUrl url(QStringLiteral("https://portal.rosreestr.ru/xsl/Реестр/common.xsl?v=2"));
    QVERIFY(!cache.read(url));

    QVERIFY(cache.write(url, "<xsl:stylesheet/>"));
    // The second write must replace the first: the read below expects the later bytes, and the
    // folder listing a single file.
    QVERIFY(cache.write(url, "<xsl:stylesheet version=\"1.0\"/>"));
    const std::optional<StylesheetDiskCache::Entry> entry = cache.read(url);
    QVERIFY(entry);
    QCOMPARE(entry->bytes, QByteArray("<xsl:stylesheet version=\"1.0\"/>"));
    // A minute of tolerance either way; qAbs keeps a time far in the future from passing as a
    // small negative number.
    QVERIFY(qAbs(entry->savedAt.secsTo(QDateTime::currentDateTime())) < 60);

    QStringList files;
    // Hidden files are listed too, as a temporary file may have a name that starts with a dot, and
    // subfolders because the copy need not lie directly in the root.
    QDirIterator all(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext())
        files << all.next();
    QCOMPARE(files, QStringList{cache.pathFor(url)}); // no temporary files left behind
}

// The program and norvalis-render must find the same copies, whatever the
// application's name.
void StylesheetDiskCacheTest::cacheFolderIsSharedByAllCommands()
{
    // The variables must be set before fromEnvironment is called. The space in the stylesheet
    // folder shows that its value is taken whole.
    qputenv("XDG_CACHE_HOME", "/home/user/.cache");
    qputenv("NORVALIS_STYLESHEET_DIR", "/srv/xsl copies");
    qputenv("NORVALIS_CA_FILE", "/etc/norvalis/ca.pem");
    const RenderSettings settings = RenderSettings::fromEnvironment();
    QCOMPARE(settings.cacheDir, QStringLiteral("/home/user/.cache/Norvalis/stylesheets"));
    QCOMPARE(settings.stylesheetDir, QStringLiteral("/srv/xsl copies"));
    QCOMPARE(settings.caFile, QStringLiteral("/etc/norvalis/ca.pem"));

    // Once unset, both settings come back as empty strings, not as the values read before.
    qunsetenv("NORVALIS_STYLESHEET_DIR");
    qunsetenv("NORVALIS_CA_FILE");
    QCOMPARE(RenderSettings::fromEnvironment().stylesheetDir, QString());
    QCOMPARE(RenderSettings::fromEnvironment().caFile, QString());
}

QTEST_GUILESS_MAIN(StylesheetDiskCacheTest)
#include "tst_render_cache_path.moc"
