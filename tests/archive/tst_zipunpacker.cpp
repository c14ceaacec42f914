/*
 * Checks that ZipUnpacker takes XML extracts and signatures out of an archive without letting the
 * archive write elsewhere, make links or unpack without bound. makeCase() builds one archive per
 * kind under the in folder, hostile() unpacks it into the temp folder, and the result is compared
 * both with the expected lists and with what is really on disk. The remaining tests follow the
 * life of the unpacked folders: a fresh one per call, removal on request, and ZipFolderOwner locks
 * that separate folders still in use from abandoned ones.
 */
#include "ArchiveTestData.h"
#include "FixtureFiles.h"
#include "ZipFixture.h"

#include "engine/archive/ZipFolderOwner.h"
#include "engine/archive/ZipUnpacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ArchiveTestData;
using Entries = QVector<ZipFixture::Entry>;

class ZipUnpackerTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void hostile_data();
    void hostile();
    void freshFolderEachTime();
    void removeUnpacked();
    void abandonedFoldersGoOwnedOnesStay();
    void realArchive();

private:
    // Inputs live apart from the temp folder, so filesOutside() can leave them out by their path
    // alone.
    QString input(const QString &name) const { return m_dir->filePath(QStringLiteral("in/") + name); }
    QString temporaryFolder() const { return m_dir->filePath(QStringLiteral("temp")); }
    // Writes the archive for one case of hostile(); its file name is returned.
    QString makeCase(const QString &kind);
    // Every file under the test folder that is neither an input nor under folder.
    QStringList filesOutside(const QString &folder) const;

    // A new folder for each test function and data row; assigning it deletes the one before, along
    // with all that was unpacked there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ZipUnpackerTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // An empty name gives the in folder itself, which must exist before any fixture is written to
    // it.
    QVERIFY(QDir().mkpath(input(QString())));
}

// An empty folder argument means nothing was unpacked, so every file apart from the inputs is then
// reported.
QStringList ZipUnpackerTest::filesOutside(const QString &folder) const
{
    QStringList outside;
    // System and Hidden bring in broken links and dot files, which a plain listing would pass
    // over. Links to folders are not followed.
    QDirIterator it(m_dir->path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The slash after folder matters: without it a sibling whose name merely begins the same
        // way would count as inside.
        if (path.startsWith(input(QString())) || (!folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'))))
            continue;
        outside.append(path);
    }
    return outside;
}

// Entries are collected by kind, written once, and then patched where the kind calls for it. An
// empty string reports a failed step, because QVERIFY cannot be used in a function that returns a
// value; hostile() checks for it.
QString ZipUnpackerTest::makeCase(const QString &kind)
{
    const QString zip = input(QStringLiteral("case.zip"));
    const QByteArray xml = extract(3000);
    Entries entries;
    if (kind == QLatin1String("parent")) {
        // Three ways to climb: at once, after going down into a folder first, and with
        // backslashes. good.xml shows that the rest of the archive is still unpacked.
        entries = {ZipFixture::file("../evil.xml", xml), ZipFixture::file("a/../../../evil2.xml", xml),
                   ZipFixture::file("..\\evil3.xml", xml), ZipFixture::file("good.xml", xml)};
    } else if (kind == QLatin1String("absolute")) {
        entries = {ZipFixture::file("/ABS/evil.xml", xml), ZipFixture::file("C:\\Windows\\evil2.xml", xml)};
    } else if (kind == QLatin1String("symlink")) {
        // The second link and the third entry belong together: if dir were made as a link to /tmp,
        // through.xml would be written there. The unpacker has to make dir a real folder instead.
        entries = {ZipFixture::symlink("link.xml", "/etc/passwd"), ZipFixture::symlink("dir", "/tmp"),
                   ZipFixture::file("dir/through.xml", xml), ZipFixture::file("a.xml", xml)};
    } else if (kind == QLatin1String("encrypted")) {
        entries = {ZipFixture::encrypted("secret.xml", xml)};
    } else if (kind == QLatin1String("no XML")) {
        entries = {ZipFixture::file("readme.txt", "нет выписки"), ZipFixture::directory("empty/")};
    } else if (kind == QLatin1String("ratio bomb")) {
        // 24 << 20 is 25165824 zero bytes, which deflate shrinks enormously, whereas extract()
        // shrinks only a few times and stays an ordinary file.
        entries = {ZipFixture::file("a.xml", xml), ZipFixture::file("bomb.xml", QByteArray(24 << 20, '\0'))};
    } else if (kind == QLatin1String("total bomb")) {
        // Each file has at least 400000 bytes, so two fit into the 1048576 allowed for this case
        // and the third, past 1200000 in all, does not. The seeds make the contents differ.
        entries = {ZipFixture::file("a.xml", extract(400000, 1)), ZipFixture::file("b.xml", extract(400000, 2)),
                   ZipFixture::file("c.xml", extract(400000, 3))};
    } else if (kind == QLatin1String("size lie")) {
        entries = {ZipFixture::file("a.xml", QByteArray(4 << 20, 'a'))};
    } else if (kind == QLatin1String("many entries")) {
        for (int i = 0; i < 30; ++i)
            entries.append(ZipFixture::file("f" + QByteArray::number(i) + ".xml", "<a/>"));
    } else if (kind == QLatin1String("corrupt")) {
        entries = {ZipFixture::file("a.xml", extract(50000))};
    } else if (kind == QLatin1String("truncated")) {
        entries = {ZipFixture::file("a.xml", extract(50000)), ZipFixture::file("b.xml", xml)};
    } else if (kind == QLatin1String("CP866")) {
        entries = {ZipFixture::file(cp866Extracts() + "/" + cp866Hello() + ".xml", xml)};
    } else if (kind == QLatin1String("duplicate")) {
        // libzip refuses to write a name twice: the second is renamed after.
        entries = {ZipFixture::file("a.xml", xml), ZipFixture::file("b.xml", extract(3000, 2))};
    } else if (kind == QLatin1String("nested")) {
        // The inner archive is written to disk first and its bytes then become the data of an
        // entry; it counts as an input, so filesOutside() ignores it.
        const QString inner = input(QStringLiteral("inner.zip"));
        if (!ZipFixture::write(inner, {ZipFixture::file("b.xml", xml), ZipFixture::file("b.xml.sig", "signature")}))
            return QString();
        entries = {ZipFixture::file("a.xml", xml), ZipFixture::file("inner.zip", FixtureFiles::readIfAny(inner))};
    } else if (kind == QLatin1String("office file")) {
        // A ZIP in all but name, holding XML: a table, not a delivery.
        const QString table = input(QStringLiteral("table.xlsx"));
        if (!ZipFixture::write(table, {ZipFixture::file("xl/workbook.xml", "<workbook/>")}))
            return QString();
        entries = {ZipFixture::file("a.xml", xml), ZipFixture::file("table.xlsx", FixtureFiles::readIfAny(table))};
    } else if (kind == QLatin1String("three levels") || kind == QLatin1String("nested bomb")) {
        // Both kinds put middle.zip into case.zip. It holds either deep.zip, which makes a third
        // level, or the bomb itself, which then sits at the second level where archives are still
        // opened.
        const QString deep = input(QStringLiteral("deep.zip"));
        const QString middle = input(QStringLiteral("middle.zip"));
        const bool bomb = kind == QLatin1String("nested bomb");
        if (!ZipFixture::write(deep, {ZipFixture::file("c.xml", xml)})
            || !ZipFixture::write(middle, {bomb ? ZipFixture::file("bomb.xml", QByteArray(24 << 20, '\0'))
                                                : ZipFixture::file("deep.zip", FixtureFiles::readIfAny(deep))}))
            return QString();
        entries = {ZipFixture::file("middle.zip", FixtureFiles::readIfAny(middle))};
    }
    if (!ZipFixture::write(zip, entries))
        return QString();
    // This has to follow write(). Both names have five characters, so the headers stay valid and
    // the archive ends up with two entries called a.xml.
    if (kind == QLatin1String("duplicate") && !ZipFixture::replaceBytes(zip, "b.xml", "a.xml"))
        return QString();
    if (kind == QLatin1String("size lie") && !ZipFixture::setDeclaredSizes(zip, 1000))
        return QString();
    // Offset 235 lies past the 30-byte fixed header and the 5-byte name, so the flip spoils the
    // deflated data and leaves the entry listed.
    if (kind == QLatin1String("corrupt") && !ZipFixture::flipByte(zip, 30 + 5 + 200))
        return QString();
    // Keeping two thirds of the file drops the end record, without which the archive cannot be
    // opened at all.
    if (kind == QLatin1String("truncated") && !ZipFixture::truncate(zip, QFileInfo(zip).size() * 2 / 3))
        return QString();
    return zip;
}

void ZipUnpackerTest::hostile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("maxTotalBytes");
    QTest::addColumn<int>("maxEntries");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("extracts");
    QTest::addColumn<QString>("message");

    // Default limits apply except in two rows: the total bomb lowers the size to 1 MiB, and the
    // row with 30 entries allows 20.
    const qint64 total = ZipLimits().maxTotalBytes;
    const int entries = ZipLimits().maxEntries;
    // ok stays true when single entries are passed over. It turns false when the archive as a
    // whole is refused, and then extracts must be empty.
    QTest::newRow("names climbing out") << "parent" << total << entries << true << QStringList{"good.xml"}
                                        << "ведёт за пределы папки распаковки";
    // Absolute names are not refused but made relative: the leading slash and the drive letter are
    // dropped and backslashes become folder separators, so C:\Windows\evil2.xml lands in
    // Windows/evil2.xml.
    QTest::newRow("absolute names") << "absolute" << total << entries << true
                                    << QStringList{"ABS/evil.xml", "Windows/evil2.xml"} << "";
    QTest::newRow("symlinks") << "symlink" << total << entries << true << QStringList{"dir/through.xml", "a.xml"}
                              << "символическая ссылка";
    // With no extract left the message also tells what was skipped, so an archive holding just an
    // encrypted file is not simply reported as empty.
    QTest::newRow("encrypted") << "encrypted" << total << entries << true << QStringList{}
                               << "нет выписок (файлов XML). Пропущено: «secret.xml» зашифрован";
    QTest::newRow("no XML") << "no XML" << total << entries << true << QStringList{}
                            << "В архиве «case.zip» нет выписок (файлов XML).";
    // One bomb condemns the whole archive: a.xml comes before it and is ordinary, yet nothing of
    // it may remain.
    QTest::newRow("ZIP bomb by ratio") << "ratio bomb" << total << entries << false << QStringList{}
                                       << "«bomb.xml» сжат в";
    QTest::newRow("ZIP bomb by total") << "total bomb" << qint64(1024 * 1024) << entries << false << QStringList{}
                                       << "занимает больше 1.0 МБ";
    QTest::newRow("size understated") << "size lie" << total << entries << false << QStringList{}
                                      << "в больший объём, чем заявлено";
    QTest::newRow("too many entries") << "many entries" << total << 20 << false << QStringList{}
                                      << "слишком много файлов (30, допустимо не более 20)";
    // A damaged entry is skipped and the archive still counts as ok; compare the truncated row
    // below, where the archive itself cannot be read.
    QTest::newRow("corrupt data") << "corrupt" << total << entries << true << QStringList{}
                                  << "не удалось распаковать «a.xml»";
    QTest::newRow("truncated") << "truncated" << total << entries << false << QStringList{}
                               << "не является архивом ZIP или обрезан";
    QTest::newRow("CP866 names") << "CP866" << total << entries << true << QStringList{"Выписки/Привет.xml"} << "";
    // The second a.xml must neither overwrite the first nor vanish, so it gets a number in its
    // name.
    QTest::newRow("duplicate names") << "duplicate" << total << entries << true << QStringList{"a.xml", "a (2).xml"}
                                     << "";
    // A nested archive unpacks into a folder named after it, so inner.zip gives inner/b.xml and
    // cannot clash with files beside it.
    QTest::newRow("ZIP in a ZIP") << "nested" << total << entries << true << QStringList{"a.xml", "inner/b.xml"} << "";
    QTest::newRow("office file beside") << "office file" << total << entries << true << QStringList{"a.xml"} << "";
    // Being too deep is a reason to skip, not to fail: deep.zip is named in the message, and c.xml
    // inside it never appears.
    QTest::newRow("three levels") << "three levels" << total << entries << true << QStringList{}
                                  << "архив «deep.zip» вложен глубже 2 уровней";
    // A bomb one level down must still refuse the outer archive, so nesting offers no way round
    // the ratio check.
    QTest::newRow("bomb in a ZIP in a ZIP")
        << "nested bomb" << total << entries << false << QStringList{} << "«bomb.xml» сжат в";
}

void ZipUnpackerTest::hostile()
{
    QFETCH(QString, kind);
    QFETCH(qint64, maxTotalBytes);
    QFETCH(int, maxEntries);
    QFETCH(bool, ok);
    QFETCH(QStringList, extracts);
    QFETCH(QString, message);
    const QString zip = makeCase(kind);
    // Stops here if the archive could not be built, so a fixture problem is not mistaken for a
    // result of the unpacker.
    QVERIFY(!zip.isEmpty());

    ZipLimits limits;
    limits.maxTotalBytes = maxTotalBytes;
    limits.maxEntries = maxEntries;
    ZipUnpacker unpacker(temporaryFolder(), limits);
    const ZipUnpackResult result = unpacker.unpack(zip);

    QCOMPARE(result.ok(), ok);
    // On success the expected fragment may be in the message or among the skipped entries, so both
    // are searched; on failure only error counts.
    const QString text = result.ok() ? result.message() + result.skipped.join(QLatin1Char(';')) : result.error;
    QVERIFY2(text.contains(message), qPrintable(text));
    if (!ok) {
        // Nothing stays behind, not even the folder made for it.
        QVERIFY(result.folder.isEmpty());
        QVERIFY(result.extracts.isEmpty() && result.files.isEmpty());
        // The folder must be empty and not merely free of extracts, since a refusal can come after
        // some entries have been written.
        QCOMPARE(QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QVERIFY(result.folder.startsWith(temporaryFolder() + QLatin1Char('/') + ZipUnpacker::folderPrefix()));
    QStringList relative;
    for (const QString &path : result.extracts) {
        // isFile() follows links and would accept one that leads to a file, hence the separate
        // isSymLink() check.
        QVERIFY2(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink(), qPrintable(path));
        relative.append(QDir(result.folder).relativeFilePath(path));
    }
    // Paths are compared relative to the result folder, whose name differs from run to run, and in
    // the order the unpacker reports them.
    QCOMPARE(relative, extracts);
    // Looks over the whole test folder, so a file that climbed out of the result folder but stayed
    // within the test folder is caught.
    QCOMPARE(filesOutside(result.folder), QStringList());
    // No link of any kind was made.
    QDirIterator it(result.folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY2(!QFileInfo(it.next()).isSymLink(), qPrintable(it.filePath()));
}

void ZipUnpackerTest::freshFolderEachTime()
{
    const QString zip = input(QStringLiteral("a.zip"));
    QVERIFY(ZipFixture::write(zip, {ZipFixture::file("a.xml", extract(1000)), ZipFixture::file("a.xml.sig", "s")}));
    ZipUnpacker unpacker(temporaryFolder());
    const ZipUnpackResult first = unpacker.unpack(zip);
    // The same archive twice through one unpacker: the second result must not reuse or overwrite
    // the first folder, which a caller may still be reading.
    const ZipUnpackResult second = unpacker.unpack(zip);
    QVERIFY(first.ok() && second.ok());
    QVERIFY(first.folder != second.folder);
    QCOMPARE(first.extracts.size(), 1);
    QCOMPARE(FixtureFiles::readIfAny(first.extracts.at(0)), extract(1000));
    // A signature is reported in its own list, beside its extract, and does not count among the
    // extracts.
    QCOMPARE(first.signatures, QStringList{first.folder + QStringLiteral("/a.xml.sig")});
    QVERIFY(first.message().isEmpty());
}

void ZipUnpackerTest::removeUnpacked()
{
    const QString zip = input(QStringLiteral("nested.zip"));
    QVERIFY(ZipFixture::write(input(QStringLiteral("inner.zip")), {ZipFixture::file("b.xml", "<b/>")}));
    QVERIFY(ZipFixture::write(
        zip, {ZipFixture::file("a.xml", "<a/>"), ZipFixture::file("a.xml.sig", "s"),
              ZipFixture::file("inner.zip", FixtureFiles::readIfAny(input(QStringLiteral("inner.zip"))))}));
    ZipUnpacker unpacker(temporaryFolder());
    // Two runs leave two folders, so removal has to find them all by prefix and not just the
    // latest.
    QVERIFY(unpacker.unpack(zip).ok());
    QVERIFY(unpacker.unpack(zip).ok());
    // What others keep in the temporary folder stays, and a link named like
    // an unpacked folder is not followed.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("elsewhere"))));
    QFile keep(m_dir->filePath(QStringLiteral("elsewhere/keep.xml")));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    // The link bears the prefix, so its name alone would mark it for removal; following it would
    // delete keep.xml in the other folder.
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere")),
                        temporaryFolder() + QLatin1Char('/') + ZipUnpacker::folderPrefix() + QStringLiteral("link")));
    QFile other(temporaryFolder() + QStringLiteral("/shown.xml"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    QVERIFY(ZipUnpacker::removeUnpacked(temporaryFolder()));
    QStringList left = QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // Both unpacked folders are gone, while the link and the unrelated file remain, since neither
    // is a folder the unpacker made.
    QCOMPARE(left, (QStringList{ZipUnpacker::folderPrefix() + QStringLiteral("link"), QStringLiteral("shown.xml")}));
    QVERIFY(keep.exists());
    // A temporary folder that does not exist leaves nothing to remove, and that counts as success.
    QVERIFY(ZipUnpacker::removeUnpacked(m_dir->filePath(QStringLiteral("no such folder"))));
}

// Programs that share the temporary folder each mark their folders; one
// starting removes those whose owner has ended, never a running one's.
void ZipUnpackerTest::abandonedFoldersGoOwnedOnesStay()
{
    const QString zip = input(QStringLiteral("a.zip"));
    QVERIFY(ZipFixture::write(zip, {ZipFixture::file("a.xml", "<a/>")}));
    const QDir temp(temporaryFolder());
    // Held by pointer so that the test can end this owner at a chosen moment, with reset() near
    // the end.
    auto running = std::make_unique<ZipFolderOwner>(temporaryFolder());
    QVERIFY(running->isValid());
    QVERIFY(running->folderNameStart().startsWith(ZipUnpacker::folderPrefix()));
    // The unpacker is a temporary that is gone after this line; the folder lasts because it
    // belongs to the owner, not to the unpacker.
    const ZipUnpackResult kept = ZipUnpacker(*running).unpack(zip);
    QVERIFY(kept.folder.startsWith(temporaryFolder() + QLatin1Char('/') + running->folderNameStart()));
    // An owner that has ended: its lock is gone, its folder is not.
    QString endedFolder;
    {
        // Leaving this block destroys the owner without a call to removeFolders(), which imitates
        // a program that ended and left its folder behind.
        ZipFolderOwner ended(temporaryFolder());
        endedFolder = ZipUnpacker(ended).unpack(zip).folder;
        // Two owners alive at once in one temporary folder need different name starts, or neither
        // could tell its own folders from the other's.
        QVERIFY(ended.folderNameStart() != running->folderNameStart());
    }
    QVERIFY(QFileInfo(endedFolder).isDir());
    // An earlier version's folder, and a link named like one.
    QVERIFY(temp.mkpath(ZipUnpacker::folderPrefix() + QStringLiteral("Ab12Cd")));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("elsewhere"))));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere")),
                        temp.filePath(ZipUnpacker::folderPrefix() + QStringLiteral("Link1234-AbCdEf"))));

    // Of five items two must go, the ended owner's folder and the one with no owner in its name;
    // the running owner's folder, its lock file and the link must stay.
    ZipFolderOwner::removeAbandoned(temporaryFolder());
    QStringList left = temp.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // Both lists are sorted because the owner's part of the names differs from run to run, and
    // with it the order of the listing.
    left.sort();
    QStringList expected{QFileInfo(kept.folder).fileName(), QFileInfo(running->lockFile()).fileName(),
                         ZipUnpacker::folderPrefix() + QStringLiteral("Link1234-AbCdEf")};
    expected.sort();
    QCOMPARE(left, expected);
    // value(0) gives an empty string for an empty list where at(0) would abort, so a missing
    // extract shows as a failed check.
    QVERIFY(QFileInfo::exists(kept.extracts.value(0)));
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("elsewhere"))).exists());

    // The owner removes its own folders; its lock goes with it.
    QVERIFY(running->removeFolders());
    QVERIFY(!QFileInfo::exists(kept.folder));
    // The path is copied first because the owner can no longer be asked once reset() has run.
    const QString lock = running->lockFile();
    running.reset();
    QVERIFY(!QFileInfo::exists(lock));
}

void ZipUnpackerTest::realArchive()
{
    const QString zip =
        realDataPath(QStringLiteral("EgorTuryshev__Xml2Shape/samples/zip_stock_xml_samples/11190801017.zip"));
    if (!QFileInfo::exists(zip))
        QSKIP("the real archives are not here");
    const ZipUnpackResult result = ZipUnpacker(temporaryFolder()).unpack(zip);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.extracts.size(), 1);
    QCOMPARE(result.signatures.size(), 1);
    QCOMPARE(QFileInfo(result.extracts.at(0)).size(), qint64(440494));
    // The signature must lie right beside its extract under the same name plus .sig, which is how
    // the two are paired.
    QCOMPARE(result.signatures.at(0), result.extracts.at(0) + QStringLiteral(".sig"));
}

QTEST_GUILESS_MAIN(ZipUnpackerTest)
#include "tst_zipunpacker.moc"
