/*
 * Checks how ZipArchive opens archives, decodes and classifies their entries, and unpacks them
 * within a limit. Each test writes an archive with ZipFixture, damages it on disk where the case
 * needs that, and only then opens it, since the patches work on the closed file. The outcome is
 * judged by the return value or ReadOutcome together with a fragment of the Russian text in
 * errorString(). Archives from the real data folder are read as well when they are present.
 */
#include "ArchiveTestData.h"
#include "ZipFixture.h"

#include "engine/archive/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ArchiveTestData;

class ZipArchiveTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void names_data();
    void names();
    void entryKinds();
    void openFailures_data();
    void openFailures();
    void corruptData();
    void declaredSizeLies();
    void limitRefusesBeforeReading();
    void encryptedEntryIsNotRead();
    void inMemoryArchive();
    void realArchives_data();
    void realArchives();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // init() replaces this before each test function and each data row, which deletes the previous
    // folder, so fixed file names such as broken.zip never meet leftovers.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ZipArchiveTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void ZipArchiveTest::names_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("utf8Flag");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ascii") << QByteArray("report.xml") << false << QStringLiteral("report.xml");
    // The flag is off both here and in the last row, so the reader has to tell CP866 from UTF-8 by
    // the bytes of the name alone.
    QTest::newRow("CP866 without the UTF-8 flag") << cp866Hello() + ".xml" << false << QStringLiteral("Привет.xml");
    QTest::newRow("CP866 folder") << cp866Extracts() + "/" + cp866Hello() + ".xml.sig" << false
                                  << QStringLiteral("Выписки/Привет.xml.sig");
    QTest::newRow("UTF-8 with the flag") << QStringLiteral("Выписка.xml").toUtf8() << true
                                         << QStringLiteral("Выписка.xml");
    QTest::newRow("UTF-8 without the flag")
        << QStringLiteral("Выписка ЕГРН.xml").toUtf8() << false << QStringLiteral("Выписка ЕГРН.xml");
}

void ZipArchiveTest::names()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, utf8Flag);
    QFETCH(QString, expected);
    // libzip stores only CP437 or flagged UTF-8: other bytes go in by patching.
    const QByteArray placeholder(stored.size(), 'Q');
    // An unflagged name goes in as a run of Q of the same length, so report.xml starts as ten of
    // them, and the later patch leaves every length and offset in the headers valid. A flagged
    // name is written directly.
    ZipFixture::Entry entry = ZipFixture::file(utf8Flag ? stored : placeholder, "<a/>");
    entry.utf8Flag = utf8Flag;
    QVERIFY(ZipFixture::write(path("names.zip"), {entry}));
    if (!utf8Flag)
        QVERIFY(ZipFixture::replaceBytes(path("names.zip"), placeholder, stored));

    ZipArchive archive;
    QVERIFY2(archive.open(path("names.zip")), qPrintable(archive.errorString()));
    QCOMPARE(archive.entries().size(), 1);
    // rawName has to keep the stored bytes untouched, while name carries the decoded text.
    QCOMPARE(archive.entries().at(0).rawName, stored);
    QCOMPARE(archive.entries().at(0).name, expected);
}

void ZipArchiveTest::entryKinds()
{
    // The checks below go by index, so the order of this list matters. The capitals in inner.ZIP
    // make isZip() ignore case, and its two bytes of content are no archive, so the name has to be
    // enough.
    QVERIFY(ZipFixture::write(path("kinds.zip"),
                              {ZipFixture::directory("folder/"), ZipFixture::file("folder/a.xml", extract(2000)),
                               ZipFixture::symlink("link.xml", "/etc/passwd"),
                               ZipFixture::encrypted("secret.xml", extract(2000)), ZipFixture::file("a.xml.sig", "sig"),
                               ZipFixture::file("inner.ZIP", "PK")}));
    ZipArchive archive;
    QVERIFY2(archive.open(path("kinds.zip")), qPrintable(archive.errorString()));
    const QVector<ZipEntry> &entries = archive.entries();
    QCOMPARE(entries.size(), 6);
    QVERIFY(entries.at(0).directory);
    QVERIFY(!entries.at(0).isXml());
    QVERIFY(entries.at(1).isXml() && !entries.at(1).symlink && !entries.at(1).encrypted);
    // size is the unpacked size from the header, not the deflated one.
    QCOMPARE(entries.at(1).size, qint64(extract(2000).size()));
    QVERIFY(entries.at(2).symlink);
    QVERIFY(entries.at(3).encrypted);
    QVERIFY(entries.at(4).isSignature());
    QVERIFY(entries.at(5).isZip());
}

// kind selects the damage done in openFailures(), and message is a fragment the error must
// contain, not the whole text.
void ZipArchiveTest::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("not a ZIP") << "text"
                               << "не является архивом ZIP";
    QTest::newRow("cut in half") << "half"
                                 << "не является архивом ZIP или обрезан";
    QTest::newRow("end cut off") << "end"
                                 << "не является архивом ZIP или обрезан";
    QTest::newRow("central directory broken") << "directory"
                                              << "Не удалось открыть архив";
    QTest::newRow("missing") << "missing"
                             << "не найден";
    QTest::newRow("a folder") << "folder"
                              << "не является файлом";
}

void ZipArchiveTest::openFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString zip = path("broken.zip");
    // Every kind starts from a sound archive with two entries, so the change made below is the one
    // reason for open() to fail.
    QVERIFY(ZipFixture::write(zip, {ZipFixture::file("a.xml", extract(20000)), ZipFixture::file("b.xml", "<b/>")}));
    const qint64 size = QFileInfo(zip).size();
    if (kind == QLatin1String("text")) {
        QFile::remove(zip);
        QFile file(zip);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><not-a-zip/>");
    } else if (kind == QLatin1String("half")) {
        // A ZIP keeps its central directory and end record at the tail, so this cut loses both
        // ends of what a reader starts from.
        QVERIFY(ZipFixture::truncate(zip, size / 2));
    } else if (kind == QLatin1String("end")) {
        // Without an archive comment the end record takes 22 bytes; cutting 10 leaves 12, so it is
        // present but incomplete.
        QVERIFY(ZipFixture::truncate(zip, size - 10));
    } else if (kind == QLatin1String("directory")) {
        // Every central directory header loses its signature.
        QVERIFY(ZipFixture::replaceBytes(zip, QByteArrayLiteral("PK\x01\x02"), QByteArrayLiteral("XX\x01\x02")));
    } else if (kind == QLatin1String("missing")) {
        QFile::remove(zip);
    } else if (kind == QLatin1String("folder")) {
        // mkpath() cannot make a folder where a file of that name exists, so the archive goes
        // first.
        QFile::remove(zip);
        QVERIFY(QDir().mkpath(zip));
    }

    ZipArchive archive;
    QVERIFY(!archive.open(zip));
    QVERIFY(!archive.isOpen());
    QVERIFY2(archive.errorString().contains(message), qPrintable(archive.errorString()));
    // The message must also name the archive, so that a user with several files can tell which one
    // failed.
    QVERIFY2(archive.errorString().contains(QLatin1String("broken.zip")), qPrintable(archive.errorString()));
}

void ZipArchiveTest::corruptData()
{
    const QString zip = path("corrupt.zip");
    QVERIFY(ZipFixture::write(zip, {ZipFixture::file("a.xml", extract(50000))}));
    // The fixed part of a local header takes 30 bytes and the name a.xml 5, so offset 235 falls
    // beyond them, in the deflated data.
    QVERIFY(ZipFixture::flipByte(zip, 30 + 5 + 200));

    ZipArchive archive;
    // Opening still succeeds because the headers are intact; the damage shows only when the entry
    // is unpacked.
    QVERIFY2(archive.open(zip), qPrintable(archive.errorString()));
    QByteArray data;
    QCOMPARE(archive.readAll(archive.entries().at(0), 1 << 20, &data), ZipArchive::ReadOutcome::Failed);
    QVERIFY2(archive.errorString().contains(QStringLiteral("не удалось распаковать «a.xml»")),
             qPrintable(archive.errorString()));
}

void ZipArchiveTest::declaredSizeLies()
{
    // A header that understates the size must not let the data run on.
    const QString zip = path("liar.zip");
    QVERIFY(ZipFixture::write(zip, {ZipFixture::file("a.xml", QByteArray(4 << 20, 'a'))}));
    // The entry really unpacks to 4 << 20, that is 4194304 bytes, while both headers now claim
    // 1000.
    QVERIFY(ZipFixture::setDeclaredSizes(zip, 1000));

    ZipArchive archive;
    QVERIFY2(archive.open(zip), qPrintable(archive.errorString()));
    QCOMPARE(archive.entries().at(0).size, qint64(1000));
    qint64 delivered = 0;
    // The limit of 1 << 30 lies far above the real size, so it cannot be what stops the data; the
    // declared 1000 has to.
    const ZipArchive::ReadOutcome outcome =
        archive.read(archive.entries().at(0), 1 << 30, [&](const char *, qint64 size) {
            delivered += size;
            return true;
        });
    // Either outcome is accepted, as the point is the amount handed to the callback, checked next.
    QVERIFY(outcome == ZipArchive::ReadOutcome::TooLarge || outcome == ZipArchive::ReadOutcome::Failed);
    QVERIFY2(delivered <= 1000, qPrintable(QString::number(delivered)));
}

void ZipArchiveTest::limitRefusesBeforeReading()
{
    const QString zip = path("big.zip");
    QVERIFY(ZipFixture::write(zip, {ZipFixture::file("a.xml", extract(100000))}));
    ZipArchive archive;
    QVERIFY(archive.open(zip));
    bool called = false;
    // The declared size, at least 100000, already exceeds the limit of 50000, so the refusal must
    // come before the callback receives anything.
    QCOMPARE(archive.read(archive.entries().at(0), 50000,
                          [&](const char *, qint64) {
                              called = true;
                              return true;
                          }),
             ZipArchive::ReadOutcome::TooLarge);
    QVERIFY(!called);
    QVERIFY(archive.errorString().contains(QStringLiteral("слишком велик")));
}

void ZipArchiveTest::encryptedEntryIsNotRead()
{
    const QString zip = path("secret.zip");
    QVERIFY(ZipFixture::write(zip, {ZipFixture::encrypted("secret.xml", extract(5000))}));
    ZipArchive archive;
    QVERIFY(archive.open(zip));
    QByteArray data;
    // The limit of 1 << 20 leaves ample room for some 5000 bytes, so encryption is the only reason
    // for this failure.
    QCOMPARE(archive.readAll(archive.entries().at(0), 1 << 20, &data), ZipArchive::ReadOutcome::Failed);
    QVERIFY(data.isEmpty());
    QVERIFY2(archive.errorString().contains(QStringLiteral("зашифрован")), qPrintable(archive.errorString()));
}

void ZipArchiveTest::inMemoryArchive()
{
    const QString zip = path("memory.zip");
    QVERIFY(ZipFixture::write(zip, {ZipFixture::file("a.xml", extract(3000))}));
    QFile file(zip);
    QVERIFY(file.open(QIODevice::ReadOnly));
    ZipArchive archive;
    // Data in memory has no path; the name passed along is what error messages quote, as the
    // junk.zip check below shows.
    QVERIFY2(archive.openData(file.readAll(), QStringLiteral("inner.zip")), qPrintable(archive.errorString()));
    QByteArray data;
    QCOMPARE(archive.readAll(archive.entries().at(0), 1 << 20, &data), ZipArchive::ReadOutcome::Done);
    // extract() gives the same bytes for the same size and seed, so a second call serves as the
    // expected content.
    QCOMPARE(data, extract(3000));

    // The same object is used again after a success: the new failure must be reported under the
    // new name.
    QVERIFY(!archive.openData(QByteArray("junk that is no archive"), QStringLiteral("junk.zip")));
    QVERIFY2(archive.errorString().contains(QStringLiteral("«junk.zip»")), qPrintable(archive.errorString()));
}

void ZipArchiveTest::realArchives_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("extract and signature")
        << "EgorTuryshev__Xml2Shape/samples/zip_stock_xml_samples/11190801017.zip"
        << QStringList{"report-396214c1-713b-48b0-aa54-d00448f5d47b-OfSite-2022-04-05-801143-11-010.xml.sig",
                       "report-396214c1-713b-48b0-aa54-d00448f5d47b-OfSite-2022-04-05-801143-11-010.xml"};
    QTest::newRow("two extracts") << "olganow__register_from_archive/src/main/resources/input_with_zips/Archive2.zip"
                                  << QStringList{"12344523-77-01[0].xml", "java11.xml"};
    QTest::newRow("one extract") << "Kit-Angelov__rabbitmq_worker_xml_parser/examples/kpt10_12.zip"
                                 << QStringList{"kpt10_12.xml"};
}

void ZipArchiveTest::realArchives()
{
    QFETCH(QString, relative);
    QFETCH(QStringList, names);
    const QString zip = realDataPath(relative);
    // The real data may be absent on a machine, which skips the row instead of failing it.
    if (!QFileInfo::exists(zip))
        QSKIP("the real archives are not here");
    QVERIFY(ZipArchive::looksLikeZip(zip));
    ZipArchive archive;
    QVERIFY2(archive.open(zip), qPrintable(archive.errorString()));
    QStringList listed;
    for (const ZipEntry &entry : archive.entries()) {
        listed.append(entry.name);
        QVERIFY(!entry.encrypted && !entry.symlink);
        QByteArray data;
        // 64 << 20 allows 67108864 bytes per entry; Done together with the size check below means
        // the header told the true size.
        QCOMPARE(archive.readAll(entry, 64 << 20, &data), ZipArchive::ReadOutcome::Done);
        QCOMPARE(data.size(), entry.size);
    }
    // The comparison covers order too: entries are listed as the archive stores them, which is why
    // the signature comes first in the first row.
    QCOMPARE(listed, names);
}

QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "tst_ziparchive.moc"
