/*
 * Runs ExtractSearch over folders made on disk and compares the mask it returns, file names joined
 * by semicolons, with the names expected. Each test fills its own FolderFixture with files that
 * hold the phrase and files that do not, so no state passes from one test to the next. Most tests
 * go through the one-call searchExtracts; the thread tests keep a search object and call run on
 * it; the vanished-file test calls listExtracts and matchingNames separately, to change the folder
 * in between. Failures are expected as an AppError, whose message is compared.
 */
#include "FolderFixture.h"
#include "OtherUser.h"
#include "ZipFixture.h"

#include "core/AppError.h"
#include "engine/search/ExtractSearch.h"
#include "core/FileMask.h"

#include <QTest>

#include <sys/stat.h>

// QtTest keeps each table cell under its metatype, so the vector must be declared as one before
// addColumn and QFETCH can use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QVector<ZipFixture::Entry>)

namespace {

// The two contents differ in their first word alone, so a hit depends on that word. The file has
// it with a capital and kText without, which means every expected match also relies on case being
// ignored.
const QByteArray kMatching = "<Note>Кадастровый номер</Note>\n";
const QByteArray kOther = "<Note>Условный номер</Note>\n";
const QString kText = QStringLiteral("кадастровый");

// The error text a search of the folder ends with, empty when it succeeds.
QString failureOf(const QString &folder, const QString &text = kText)
{
    // An AppError alone is turned into text. An exception of another type passes through to the
    // caller, so it cannot be mistaken for a search that succeeded.
    try {
        ExtractSearch::searchExtracts(folder, text);
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// QtTest runs the private slots as tests, except those whose names end in _data: such a slot fills
// the table for the slot of the same name without the ending. Rename both together, or the test
// loses its rows.
class SearchFolderTest : public QObject
{
    Q_OBJECT
private slots:
    void namesInFolderOrder();
    void whichEntriesAreRead_data();
    void whichEntriesAreRead();
    void otherEntriesPassedOver();
    void zipsSearchedInside_data();
    void zipsSearchedInside();
    void specialCharactersStayExact();
    void namesDifferingOnlyInCaseStayApart();
    void noMatchAndNoFolder_data();
    void noMatchAndNoFolder();
    void sameResultOnAnyThreadCount();
    void errors_data();
    void errors();
    void firstFailingEntryDecides();
    void vanishedFile();
};

void SearchFolderTest::namesInFolderOrder()
{
    FolderFixture folder;
    // Numbers that 3 divides get the other text, the rest match: of 40 files, 14 stay out and 26
    // are expected.
    for (int i = 0; i < 40; ++i)
        folder.make(QStringLiteral("extract %1.xml").arg(i), i % 3 ? kMatching : kOther);
    // The expected list is built by walking the folder order the fixture reports and is not
    // sorted, because here the order of names in the mask is itself under test.
    QStringList expected;
    for (const QString &name : folder.namesInFolderOrder()) {
        // Takes the number back out of the name: "extract 12.xml" gives "12.xml" after the space,
        // then "12" before the dot, and 12 % 3 is 0, so that file is not expected.
        if (name.section(QLatin1Char(' '), 1).section(QLatin1Char('.'), 0, 0).toInt() % 3)
            expected.append(name);
    }
    QCOMPARE(ExtractSearch::searchExtracts(folder.path(), kText), expected.join(QLatin1Char(';')));
}

void SearchFolderTest::whichEntriesAreRead_data()
{
    QTest::addColumn<QStringList>("matching");
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<QStringList>("expected");

    // The last name is an extension with nothing before it, and it still counts as an extract.
    QTest::newRow("extension in any case") << QStringList{"a.xml", "B.XML", "c.Xml", ".xml"} << QStringList{}
                                           << QStringList{"a.xml", "B.XML", "c.Xml", ".xml"};
    QTest::newRow("other extensions left")
        << QStringList{"a.xml.bak", "b.xmlx", "xml", "c.txt"} << QStringList{} << QStringList{};
    QTest::newRow("hidden file found") << QStringList{".hidden.xml"} << QStringList{"seen.xml"}
                                       << QStringList{".hidden.xml"};
    QTest::newRow("name with spaces") << QStringList{"Выписка из ЕГРН 1.xml"} << QStringList{"b.xml"}
                                      << QStringList{"Выписка из ЕГРН 1.xml"};
    // The slash in the name puts the matching file one level down, in a folder that itself ends in
    // .xml. Neither that folder nor the file within it may appear.
    QTest::newRow("subfolder named like an extract passed over")
        << QStringList{"a.xml", "sub.xml/inner.xml"} << QStringList{"b.xml"} << QStringList{"a.xml"};
    QTest::newRow("only subfolders") << QStringList{"sub.xml/a.xml"} << QStringList{} << QStringList{};
}

void SearchFolderTest::whichEntriesAreRead()
{
    QFETCH(QStringList, matching);
    QFETCH(QStringList, other);
    QFETCH(QStringList, expected);
    FolderFixture folder;
    for (const QString &name : matching)
        folder.make(name, kMatching);
    for (const QString &name : other)
        folder.make(name, kOther);
    const QString mask = ExtractSearch::searchExtracts(folder.path(), kText);
    // The mask for "nothing found" is a text of its own, so splitting it would yield a false name;
    // it is turned into an empty list first. Both lists are then sorted, as these rows are about
    // which files are found and not their order.
    QStringList listed = mask == ExtractSearch::emptyResultMask ? QStringList() : mask.split(QLatin1Char(';'));
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
}

// Links count as what they lead to; a pipe is never opened (it would block).
void SearchFolderTest::otherEntriesPassedOver()
{
    FolderFixture folder;
    folder.make(QStringLiteral("a.xml"), kMatching);
    folder.make(QStringLiteral("sub/inner.xml"), kMatching);
    // The link to the file is listed under its own name beside its target. The link to the folder
    // ends in .xml too, but leads to a folder, so it is passed over, and sub/inner.xml is not
    // reached through it.
    QVERIFY(QFile::link(folder.path(QStringLiteral("a.xml")), folder.path(QStringLiteral("to-a.xml"))));
    QVERIFY(QFile::link(folder.path(QStringLiteral("sub")), folder.path(QStringLiteral("to-sub.xml"))));
    QCOMPARE(::mkfifo(QFile::encodeName(folder.path(QStringLiteral("pipe.xml"))).constData(), 0644), 0);
    const QString mask = ExtractSearch::searchExtracts(folder.path(), kText);
    QStringList listed = mask.split(QLatin1Char(';'));
    listed.sort();
    QCOMPARE(listed, (QStringList{"a.xml", "to-a.xml"}));
}

void SearchFolderTest::zipsSearchedInside_data()
{
    using Entries = QVector<ZipFixture::Entry>;
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entries>("entries"); // empty: the file holds kMatching as plain text
    QTest::addColumn<bool>("listed");

    const ZipFixture::Entry matching = ZipFixture::file("a.xml", kMatching);
    const ZipFixture::Entry other = ZipFixture::file("b.xml", kOther);
    QTest::newRow("its extract matches") << "d.zip" << Entries{matching} << true;
    QTest::newRow("its extract does not") << "d.zip" << Entries{other} << false;
    QTest::newRow("the second extract matches") << "d.zip" << Entries{other, matching} << true;
    QTest::newRow("capital extension") << "D.ZIP" << Entries{ZipFixture::file("A.XML", kMatching)} << true;
    QTest::newRow("case of the phrase") << "d.zip" << Entries{ZipFixture::file("a.xml", "КАДАСТРОВЫЙ\n")} << true;
    QTest::newRow("a CR inside the phrase counts for nothing")
        << "d.zip" << Entries{ZipFixture::file("a.xml", "<N>Кадастр\rовый</N>\n")} << true;
    QTest::newRow("a Ctrl-Z ends the extract")
        << "d.zip" << Entries{ZipFixture::file("a.xml", "<N/>\x1a<N>Кадастровый</N>\n")} << false;
    QTest::newRow("only a non-XML entry matches")
        << "d.zip" << Entries{ZipFixture::file("notes.txt", kMatching), other} << false;
    // The entries are empty here because the test body builds the nested archive itself, choosing
    // that path by the row's name.
    QTest::newRow("extract in a ZIP inside the ZIP") << "d.zip" << Entries{} << true;
    QTest::newRow("encrypted extract") << "d.zip" << Entries{ZipFixture::encrypted("a.xml", kMatching)} << false;
    QTest::newRow("not a ZIP, though the text matches") << "d.zip" << Entries() << false;
}

// A ZIP is listed when one of its extracts holds the phrase, read by the same
// rules as an extract file; nothing else in it counts.
void SearchFolderTest::zipsSearchedInside()
{
    using Entries = QVector<ZipFixture::Entry>;
    QFETCH(QString, name);
    QFETCH(Entries, entries);
    QFETCH(bool, listed);
    FolderFixture folder;
    // A readable extract without the phrase is always present, so the mask can name nothing but
    // the ZIP, or be the empty result.
    folder.make(QStringLiteral("plain.xml"), kOther);
    const QString zip = folder.path(name);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // The row's name picks how the file is made: plain text, an archive within an archive, or the
    // listed entries. Renaming either of the two special rows would send it to the last branch
    // with no entries at all.
    if (tag.startsWith(QLatin1String("not a ZIP"))) {
        folder.make(name, kMatching);
    } else if (tag.contains(QLatin1String("inside the ZIP"))) {
        const QString inner = folder.path(QStringLiteral("inner.bin"));
        QVERIFY(ZipFixture::write(inner, {ZipFixture::file("deep.xml", kMatching)}));
        QFile innerFile(inner);
        QVERIFY(innerFile.open(QIODevice::ReadOnly));
        QVERIFY(ZipFixture::write(
            zip, {ZipFixture::file("b.xml", kOther), ZipFixture::file("inner.zip", innerFile.readAll())}));
        innerFile.close();
        // The inner archive is needed on disk just long enough to read its bytes into the outer
        // one; it is gone before the search starts.
        QVERIFY(innerFile.remove());
    } else {
        QVERIFY(ZipFixture::write(zip, entries));
    }
    const QString mask = ExtractSearch::searchExtracts(folder.path(), kText);
    QCOMPARE(mask, listed ? name : ExtractSearch::emptyResultMask);
}

// A name with ";", "*", "?" or a backslash is written so that the mask lets
// in that file and no other.
void SearchFolderTest::specialCharactersStayExact()
{
    FolderFixture folder;
    const QStringList matching = {"a;b.xml", "x*.xml", "q?.xml", "back\\slash.xml", "plain.xml"};
    // These are the names a carelessly written mask would let in: "a" and "b.xml" if the semicolon
    // split the first name, "xyz.xml" and "x.xml" if the star stayed a wildcard, "qq.xml" if the
    // question mark did, and the name with two backslashes if the one were doubled literally.
    const QStringList other = {"a", "b.xml", "xyz.xml", "qq.xml", "back\\\\slash.xml", "x.xml", "q.xml"};
    for (const QString &name : matching)
        folder.make(name, kMatching);
    for (const QString &name : other)
        folder.make(name, kOther);

    const FileMask mask(ExtractSearch::searchExtracts(folder.path(), kText));
    for (const QString &name : matching)
        QVERIFY2(mask.matches(name), qPrintable(name));
    for (const QString &name : other)
        QVERIFY2(!mask.matches(name), qPrintable(name));
}

void SearchFolderTest::namesDifferingOnlyInCaseStayApart()
{
    FolderFixture folder;
    // Three spellings of one name must exist side by side, which needs a file system that tells
    // case apart. Two match and one does not, so a mask that ignored case would let in the wrong
    // one.
    folder.make(QStringLiteral("дом.xml"), kMatching);
    folder.make(QStringLiteral("ДОМ.xml"), kOther);
    folder.make(QStringLiteral("Дом.XML"), kMatching);
    folder.make(QStringLiteral("участок.xml"), kMatching);
    folder.make(QStringLiteral("сад.xml"), kOther);

    const QString text = ExtractSearch::searchExtracts(folder.path(), kText);
    const FileMask mask(text);
    for (const char *name : {"дом.xml", "Дом.XML", "участок.xml"})
        QVERIFY2(mask.matches(QString::fromUtf8(name)), name);
    for (const char *name : {"ДОМ.xml", "сад.xml"})
        QVERIFY2(!mask.matches(QString::fromUtf8(name)), qPrintable(text));
    // A name without a twin keeps the plain form.
    QVERIFY(text.split(QLatin1Char(';')).contains(QStringLiteral("участок.xml")));
}

void SearchFolderTest::noMatchAndNoFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("no file holds the text") << "fixture";
    QTest::newRow("folder with a separator at the end") << "fixture/";
    QTest::newRow("folder that does not exist") << "fixture/missing";
    QTest::newRow("no folder") << "";
}

void SearchFolderTest::noMatchAndNoFolder()
{
    QFETCH(QString, folder);
    FolderFixture fixture;
    fixture.make(QStringLiteral("a.xml"), kOther);
    fixture.make(QStringLiteral("sub/"));
    // Puts the real path in place of the word, so "fixture/missing" becomes a path under the
    // fixture. The empty row has nothing to replace and stays empty. A missing folder is expected
    // to give the empty result and not an error.
    folder.replace(QLatin1String("fixture"), fixture.path());
    QCOMPARE(ExtractSearch::searchExtracts(folder, kText), ExtractSearch::emptyResultMask);
}

void SearchFolderTest::sameResultOnAnyThreadCount()
{
    FolderFixture folder;
    // A file matches when i % 5 is 3, since 3 * 7 = 21 leaves 1: 60 of the 300 files, hence 59
    // semicolons below. The others grow with i, from an empty file up to 299 lines, so threads
    // finish them at uneven times.
    for (int i = 0; i < 300; ++i)
        folder.make(QStringLiteral("%1.xml").arg(i), (i * 7) % 5 == 1 ? kMatching : kOther.repeated(i));
    ExtractSearch search(kText);
    search.setThreadCount(1);
    const QString once = search.run(folder.path());
    QVERIFY(once.count(QLatin1Char(';')) == 59);
    // The single-threaded mask is the reference. The same object is run fifteen more times, so a
    // result must not depend on the thread count, on timing or on what an earlier run left behind.
    for (const int threads : {2, 3, 8}) {
        search.setThreadCount(threads);
        for (int run = 0; run < 5; ++run)
            QCOMPARE(search.run(folder.path()), once);
    }
}

void SearchFolderTest::errors_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("file the user may not read") << "locked"
                                                << "File access denied";
    QTest::newRow("link that leads nowhere") << "dangling"
                                             << "The specified file was not found";
}

void SearchFolderTest::errors()
{
    QFETCH(QString, entry);
    QFETCH(QString, message);
    FolderFixture folder;
    // This file is readable and matches, so the rows also show that one bad entry fails the whole
    // search instead of giving a shorter list.
    folder.make(QStringLiteral("a.xml"), kMatching);
    if (entry == QLatin1String("locked")) {
        const QString path = folder.make(QStringLiteral("b.xml"), kMatching);
        QVERIFY(QFile::setPermissions(path, {}));
    } else {
        QVERIFY(QFile::link(folder.path(QStringLiteral("missing")), folder.path(QStringLiteral("b.xml"))));
    }
    // Created once the files are in place and kept in scope for the search. Being declared after
    // the folder, it is destroyed before it.
    const OtherUser reader;
    QCOMPARE(failureOf(folder.path()), message);
}

// Reading stops at the first entry that fails, in folder order, whichever
// thread meets it first.
void SearchFolderTest::firstFailingEntryDecides()
{
    FolderFixture folder;
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("%1.xml").arg(i);
        // The remainder fixes the kind of entry: 0 is readable, 1 has no permissions, 2 is a link
        // to a missing target. The two failing kinds give different messages, which is how the
        // test tells them apart.
        if (i % 3 == 0) {
            folder.make(name, kMatching.repeated(100));
        } else if (i % 3 == 1) {
            QVERIFY(QFile::setPermissions(folder.make(name, kMatching), {}));
        } else {
            QVERIFY(QFile::link(folder.path(QStringLiteral("missing")), folder.path(name)));
        }
    }
    // Folder order is up to the file system, so the first failing entry is looked up at run time.
    // If the folder began 3, 5, 4, then 5 % 3 = 2 would make the missing-file message the expected
    // one.
    QString expected;
    for (const QString &name : folder.namesInFolderOrder()) {
        const int kind = name.section(QLatin1Char('.'), 0, 0).toInt() % 3;
        if (kind != 0) {
            expected =
                kind == 1 ? QStringLiteral("File access denied") : QStringLiteral("The specified file was not found");
            break;
        }
    }
    const OtherUser reader;
    ExtractSearch search(kText);
    search.setThreadCount(8);
    // Which thread meets a bad entry first varies from run to run, so one pass could succeed by
    // luck; all twenty must report the same message.
    for (int run = 0; run < 20; ++run) {
        try {
            search.run(folder.path());
            QFAIL("the search went on past entries it cannot read");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), expected);
        }
    }
}

void SearchFolderTest::vanishedFile()
{
    FolderFixture folder;
    folder.make(QStringLiteral("a.xml"), kMatching);
    const QString gone = folder.make(QStringLiteral("gone.xml"), kMatching);
    const ExtractSearch search(kText);
    // The list is taken while both files exist, so it still names gone.xml after the removal and
    // matchingNames has to deal with a file it cannot find.
    const QVector<ExtractSearch::Entry> entries = ExtractSearch::listExtracts(folder.path());
    QCOMPARE(entries.size(), 2);
    QVERIFY(QFile::remove(gone));
    try {
        search.matchingNames(folder.path(), entries);
        QFAIL("the search went on past a vanished file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QStringLiteral("The specified file was not found"));
    }
}

// Runs the tests without a GUI application. The class with Q_OBJECT is defined in this source
// file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(SearchFolderTest)
#include "tst_searchfolder.moc"
