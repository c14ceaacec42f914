/*
 * Builds small ZIP archives, walks them through a callback and checks which entries reach it,
 * under which paths, and what is left out and noted instead. init() gives each test a folder of
 * its own, path() names files in it, and ZipFixture writes the archives there. Several tests go
 * through readAll(), which turns each visited entry into a "path=size" string, so the in-memory
 * and the streamed mode can share one list of expected results. The reader's sawXml(), skipped()
 * and errorString() are asked after read() has returned, since they tell of that run.
 */
#include "ArchiveTestData.h"
#include "FixtureFiles.h"
#include "ZipFixture.h"

#include "engine/archive/ZipArchive.h"
#include "engine/archive/ZipEntryStream.h"
#include "engine/archive/ZipXmlReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ArchiveTestData;

class ZipXmlReaderTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readsExtractsOfBothLevels();
    void stopsWhenAsked();
    void skipsWhatItMustNotRead_data();
    void skipsWhatItMustNotRead();
    void unreadableArchive();
    void streamedEntryIsUnpackedOnlyAsFarAsRead();
    void streamedEntryThatBreaksOffIsListed();
    void writesNothing();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Every XML entry read, as "path=size" (a streamed one read to its end).
    QStringList readAll(ZipXmlReader &reader, const QString &zip, bool *ok = nullptr);

    // Replaced by init() before each test and data row, which also deletes the former folder with
    // its archives; so names such as a.zip can be used again.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ZipXmlReaderTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QStringList ZipXmlReaderTest::readAll(ZipXmlReader &reader, const QString &zip, bool *ok)
{
    QStringList seen;
    const bool read = reader.read(zip, [&](const ZipXmlReader::Item &item) {
        // An entry comes either with its bytes in data or with a stream and empty data, so adding
        // both sizes serves the two modes: "<a/>" gives "a.xml=4" either way.
        qint64 size = item.data.size();
        if (item.stream) {
            char buffer[4096];
            qint64 got = 0;
            // A read that fails ends the loop just like the end of the entry; the size is then
            // what came before the failure, and the reason has to be looked up in
            // reader.skipped().
            while ((got = item.stream->read(buffer, sizeof buffer)) > 0)
                size += got;
        }
        seen.append(item.path + QLatin1Char('=') + QString::number(size));
        return true;
    });
    if (ok)
        *ok = read;
    return seen;
}

void ZipXmlReaderTest::readsExtractsOfBothLevels()
{
    QVERIFY(ZipFixture::write(path("inner.zip"),
                              {ZipFixture::file("b.xml", extract(2000)), ZipFixture::file("b.xml.sig", "sig")}));
    // The inner archive has to be on disk by now, as its bytes become an entry here. The third
    // name comes from cp866Hello() and must be read back as "Привет"; its capital .XML must count
    // as XML.
    QVERIFY(
        ZipFixture::write(path("outer.zip"), {ZipFixture::file("a.xml", extract(1000)),
                                              ZipFixture::file("inner.zip", FixtureFiles::readIfAny(path("inner.zip"))),
                                              ZipFixture::file(cp866Hello() + ".XML", "<c/>")}));
    ZipXmlReader reader;
    QStringList names;
    QByteArray innerData;
    QVERIFY(reader.read(path("outer.zip"), [&](const ZipXmlReader::Item &item) {
        names.append(item.path);
        if (item.path == QLatin1String("inner.zip/b.xml")) {
            innerData = item.data;
            // The neighbours of an inner entry are those of the inner ZIP.
            QStringList neighbours;
            for (const ZipEntry &entry : item.archive->entries())
                neighbours.append(entry.name);
            // QVERIFY returns without a value and so cannot stand in a callback that returns bool.
            // Returning false ends the walk instead, and the missing "Привет.XML" then fails the
            // comparison of names below.
            if (neighbours != QStringList{"b.xml", "b.xml.sig"})
                return false;
        }
        return true;
    }));
    QCOMPARE(names, (QStringList{"a.xml", "inner.zip/b.xml", "Привет.XML"}));
    QCOMPARE(innerData, extract(2000));
    QVERIFY(reader.sawXml());
    QVERIFY(reader.skipped().isEmpty());
}

void ZipXmlReaderTest::stopsWhenAsked()
{
    QVERIFY(ZipFixture::write(path("a.zip"), {ZipFixture::file("a.xml", "<a/>"), ZipFixture::file("b.xml", "<b/>")}));
    ZipXmlReader reader;
    int visits = 0;
    // A stop asked for by the callback is no failure: read() still returns true, and b.xml is not
    // visited.
    QVERIFY(reader.read(path("a.zip"), [&](const ZipXmlReader::Item &) {
        ++visits;
        return false;
    }));
    QCOMPARE(visits, 1);
}

// Each case is run in both modes with the same expectations. "read" is the whole list from
// readAll(); "skipped" is a piece of the message to look for, and an empty one means that nothing
// may be noted.
void ZipXmlReaderTest::skipsWhatItMustNotRead_data()
{
    QTest::addColumn<bool>("streaming");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QString>("skipped");

    for (const bool streaming : {false, true}) {
        const char *mode = streaming ? "streamed" : "in memory";
        QTest::addRow("%s: encrypted", mode)
            << streaming << "encrypted" << QStringList{"a.xml=4"} << "«secret.xml» зашифрован";
        QTest::addRow("%s: over the size cap", mode)
            << streaming << "large" << QStringList{"a.xml=4"} << "«large.xml» в архиве слишком велик";
        QTest::addRow("%s: ZIP bomb", mode) << streaming << "bomb" << QStringList{"a.xml=4"} << "«bomb.xml» сжат в";
        // case.zip holds middle.zip, which holds deep.zip: b.xml at the second level is read,
        // c.xml at the third is not.
        QTest::addRow("%s: three levels", mode) << streaming << "deep" << QStringList{"a.xml=4", "middle.zip/b.xml=4"}
                                                << "архив «middle.zip/deep.zip» вложен глубже 2 уровней";
        QTest::addRow("%s: symlink", mode) << streaming << "symlink" << QStringList{"a.xml=4"} << "";
        QTest::addRow("%s: no XML", mode) << streaming << "none" << QStringList{} << "";
    }
}

void ZipXmlReaderTest::skipsWhatItMustNotRead()
{
    QFETCH(bool, streaming);
    QFETCH(QString, kind);
    QFETCH(QStringList, read);
    QFETCH(QString, skipped);
    QVector<ZipFixture::Entry> entries{ZipFixture::file("a.xml", "<a/>")};
    if (kind == QLatin1String("encrypted")) {
        entries.append(ZipFixture::encrypted("secret.xml", extract(1000)));
    } else if (kind == QLatin1String("large")) {
        entries.append(ZipFixture::file("large.xml", extract(300000)));
    } else if (kind == QLatin1String("bomb")) {
        // At 24 << 20 = 25165824 bytes this entry is far over the cap of 100000 set below as well,
        // yet its row expects the message about compression.
        entries.append(ZipFixture::file("bomb.xml", QByteArray(24 << 20, ' ')));
    } else if (kind == QLatin1String("deep")) {
        QVERIFY(ZipFixture::write(path("deep.zip"), {ZipFixture::file("c.xml", "<c/>")}));
        QVERIFY(ZipFixture::write(path("middle.zip"),
                                  {ZipFixture::file("b.xml", "<b/>"),
                                   ZipFixture::file("deep.zip", FixtureFiles::readIfAny(path("deep.zip")))}));
        entries.append(ZipFixture::file("middle.zip", FixtureFiles::readIfAny(path("middle.zip"))));
    } else if (kind == QLatin1String("symlink")) {
        entries.append(ZipFixture::symlink("link.xml", "/etc/passwd"));
    } else if (kind == QLatin1String("none")) {
        // Replaces the list, a.xml included, so this is the one case where sawXml() must be false.
        entries = {ZipFixture::file("readme.txt", "text")};
    }
    QVERIFY(ZipFixture::write(path("case.zip"), entries));

    ZipXmlReader reader;
    reader.setMaxEntryBytes(100000);
    reader.setStreaming(streaming);
    bool ok = false;
    QCOMPARE(readAll(reader, path("case.zip"), &ok), read);
    QVERIFY(ok);
    QCOMPARE(reader.sawXml(), kind != QLatin1String("none"));
    // Every string contains the empty one, so an empty expectation needs a check of its own that
    // nothing was listed.
    QVERIFY2(skipped.isEmpty() ? reader.skipped().isEmpty() : reader.skipped().join(';').contains(skipped),
             qPrintable(reader.skipped().join(';')));
}

void ZipXmlReaderTest::unreadableArchive()
{
    QVERIFY(ZipFixture::write(path("a.zip"), {ZipFixture::file("a.xml", extract(20000))}));
    QVERIFY(ZipFixture::truncate(path("a.zip"), 100));
    ZipXmlReader reader;
    bool ok = true;
    QCOMPARE(readAll(reader, path("a.zip"), &ok), QStringList());
    QVERIFY(!ok);
    QVERIFY2(reader.errorString().contains(QStringLiteral("обрезан")), qPrintable(reader.errorString()));
}

void ZipXmlReaderTest::streamedEntryIsUnpackedOnlyAsFarAsRead()
{
    const QByteArray text = extract(3 << 20);
    QVERIFY(ZipFixture::write(path("a.zip"), {ZipFixture::file("a.xml", text), ZipFixture::file("b.xml", "<b/>")}));
    ZipXmlReader reader;
    reader.setStreaming(true);
    QByteArray head(64, '\0');
    // Stays -1 if the callback leaves early, which fails the comparison with 64 below. That number
    // shows that the entry is unpacked no further than the caller reads.
    qint64 unpacked = -1;
    QVERIFY(reader.read(path("a.zip"), [&](const ZipXmlReader::Item &item) {
        if (!item.stream || !item.data.isEmpty())
            return false;
        if (item.stream->read(head.data(), head.size()) != head.size())
            return false;
        unpacked = item.stream->bytesRead();
        return false;
    }));
    QCOMPARE(head, text.left(64));
    QCOMPARE(unpacked, qint64(64));
    QVERIFY(reader.skipped().isEmpty());
}

// 4 << 20 = 4194304 bytes are declared as 1000. Only the entry suffers: read() succeeds, the entry
// is still visited, and the cause lands in skipped().
void ZipXmlReaderTest::streamedEntryThatBreaksOffIsListed()
{
    // A header that understates the size: the stream stops at the declared size and says why.
    QVERIFY(ZipFixture::write(path("a.zip"), {ZipFixture::file("a.xml", QByteArray(4 << 20, 'a'))}));
    QVERIFY(ZipFixture::setDeclaredSizes(path("a.zip"), 1000));
    ZipXmlReader reader;
    reader.setStreaming(true);
    bool ok = false;
    const QStringList read = readAll(reader, path("a.zip"), &ok);
    QVERIFY(ok);
    QCOMPARE(read.size(), 1);
    QVERIFY2(read.first().section(QLatin1Char('='), 1).toLongLong() <= 1000, qPrintable(read.first()));
    QVERIFY2(reader.skipped().join(';').contains(QStringLiteral("больший объём, чем заявлено")),
             qPrintable(reader.skipped().join(';')));
}

void ZipXmlReaderTest::writesNothing()
{
    QVERIFY(ZipFixture::write(path("inner.zip"), {ZipFixture::file("b.xml", "<b/>")}));
    QVERIFY(
        ZipFixture::write(path("a.zip"), {ZipFixture::file("a.xml", "<a/>"),
                                          ZipFixture::file("inner.zip", FixtureFiles::readIfAny(path("inner.zip")))}));
    // Taken after both archives are in place, so it holds their two names; an entry unpacked into
    // this folder would add a third.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ZipXmlReader reader;
    QCOMPARE(readAll(reader, path("a.zip")).size(), 2);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

QTEST_GUILESS_MAIN(ZipXmlReaderTest)
#include "tst_zipxmlreader.moc"
