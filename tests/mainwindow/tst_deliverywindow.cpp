/*
 * Drives the main window with ZIP files written on the spot or copied from a folder of samples. A
 * test puts its archive into a new temporary folder, opens the window and calls selectAndWait(),
 * which selects the row and waits first for the unpacking and then for the document view. After
 * that the test looks at the document's name, the strip of extracts, the error page and the files
 * on disk. The browser context is shared by all tests, while window and folder are replaced for
 * each row by init(), openWindow() and cleanup().
 */
#include "GuiTestMain.h"
#include "app/Application.h"
#include "ShellTestInput.h"
#include "ZipFixture.h"

#include "app/APPMain.h"
#include "app/viewer/ZipStrip.h"
#include "settings/APPConfig.h"
#include "ui/browser/BrowserContext.h"
#include "ui/browser/WebBrowser.h"
#include "ui/shell/ShellListModel.h"
#include "ui/shell/ShellListView.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// An extract of a ZIP rendered and shown in the document view, on a slow
// machine (the real ones are up to 1.4 MB, shown as their XML tree).
constexpr int kZipDocumentTimeoutMs = 120000;

// The title goes in without escaping, so it must not contain markup. The Cyrillic titles are UTF-8
// bytes, as the XML declaration says.
QByteArray extract(const QByteArray &title)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Extract><Title>" + title + "</Title></Extract>";
}

// Every file and folder under path, relative to it.
QStringList treeOf(const QString &path)
{
    QStringList names;
    // Hidden and system entries are included so that a stray dot file or a broken link counts as a
    // change as well.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(path).relativeFilePath(it.next());
    // The iterator promises no order; sorting lets two listings be compared directly.
    names.sort();
    return names;
}

// Looks directly in the program's temporary folder and returns bare names. The list is empty when
// nothing is unpacked.
QStringList unpackedFolders()
{
    return QDir(GetTempFolder()).entryList({QStringLiteral("norvalis-zip-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

// ZIP deliveries in the main window: selecting one shows its extracts, a
// broken or hostile one a page that says why, and what was unpacked goes away.
class DeliveryWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row, and cleanup() also runs after a
    // failure, so no row sees the files of another.
    void init();
    void cleanup();

    void severalExtractsShowTheFirstAndAStrip();
    void oneExtractShowsNoStrip();
    void unusableZipShowsAPage_data();
    void unusableZipShowsAPage();
    void extractAfterZipHidesTheStrip();
    void unpackedFoldersRemovedAtCloseAndAtStart();
    void realZipsOpen_data();
    void realZipsOpen();

private:
    void openWindow();
    // Selects the named file of the folder and waits for the document or page it brings.
    bool selectAndWait(const QString &name);

    // Made anew in init(), so archives from different rows can share a name such as bad.zip.
    std::unique_ptr<QTemporaryDir> m_dir;
    BrowserContext m_browsers{RenderSettings::fromEnvironment()};
    // Declared after m_browsers and therefore destroyed before it, since the window is built on
    // that context.
    std::unique_ptr<TformMain> window;
};

void DeliveryWindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void DeliveryWindowTest::cleanup()
{
    // The window goes before the folder, so that the folder is not deleted while the window still
    // lists it.
    window.reset();
    m_dir.reset();
}

void DeliveryWindowTest::openWindow()
{
    // The new window is built before the pointer lets go of an old one. A test that needs the old
    // window gone first has to reset the pointer itself.
    window = std::make_unique<TformMain>(m_browsers);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

bool DeliveryWindowTest::selectAndWait(const QString &name)
{
    ShellListView *list = window->fileList();
    // The row has to be in the list before it can be selected. This happens before the spies are
    // made, so signals caused by opening the folder are not counted.
    if (!showInList(*list, m_dir->path(), name))
        return false;
    QSignalSpy opened(window.get(), &TformMain::deliveryOpened);
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    selectOnly(*list, name);
    // wait() reacts only to signals that arrive after it is called, so deliveryOpened has to come
    // from the event loop and not from within selectOnly().
    if (!opened.wait(kDiskTimeoutMs)) {
        qWarning("the ZIP %s was not unpacked", qPrintable(name));
        return false;
    }
    // The document may already have completed while the line above was waiting for deliveryOpened.
    // Without the isEmpty() check the spy would then wait the whole 120 seconds for a second
    // signal.
    if (complete.isEmpty() && !complete.wait(kZipDocumentTimeoutMs)) {
        qWarning("the document view did not complete after selecting %s", qPrintable(name));
        return false;
    }
    return true;
}

void DeliveryWindowTest::severalExtractsShowTheFirstAndAStrip()
{
    // Three files but two extracts: the signature file beside first.xml must not get a button in
    // the strip.
    QVERIFY(ZipFixture::write(m_dir->filePath(QStringLiteral("delivery.zip")),
                              {ZipFixture::file("first.xml", extract("первая")),
                               ZipFixture::file("first.xml.sig", "not a signature"),
                               ZipFixture::file("second.xml", extract("вторая"))}));
    openWindow();
    QVERIFY(selectAndWait(QStringLiteral("delivery.zip")));
    WebBrowser *view = window->documentView();
    QCOMPARE(view->documentUrl().fileName(), QStringLiteral("first.xml"));
    QVERIFY(view->renderError().isEmpty());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("actPrint"))->isEnabled());

    ZipStrip *strip = window->deliveryStrip();
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->extracts().size(), 2);
    QCOMPARE(QFileInfo(strip->current()).fileName(), QStringLiteral("first.xml"));
    // The unpacked files lie in a folder of their own under the temporary folder.
    QVERIFY(strip->current().startsWith(GetTempFolder() + QStringLiteral("/norvalis-zip-")));

    // A new spy made before the click, so that the completion of the first extract is not taken
    // for that of the second.
    QSignalSpy complete(view, &WebBrowser::documentComplete);
    // The buttons are numbered from 0, so zipExtract1 belongs to the second extract.
    auto *second = strip->findChild<QAbstractButton *>(QStringLiteral("zipExtract1"));
    QVERIFY(second);
    QCOMPARE(second->text(), QStringLiteral("second.xml"));
    second->click();
    QVERIFY2(complete.wait(kZipDocumentTimeoutMs), "the second extract was not shown");
    QCOMPARE(view->documentUrl().fileName(), QStringLiteral("second.xml"));
    QCOMPARE(QFileInfo(strip->current()).fileName(), QStringLiteral("second.xml"));
    QVERIFY(strip->isVisible());
}

void DeliveryWindowTest::oneExtractShowsNoStrip()
{
    QVERIFY(
        ZipFixture::write(m_dir->filePath(QStringLiteral("one.zip")), {ZipFixture::file("only.xml", extract("одна"))}));
    openWindow();
    QVERIFY(selectAndWait(QStringLiteral("one.zip")));
    QCOMPARE(window->documentView()->documentUrl().fileName(), QStringLiteral("only.xml"));
    // With a single extract there is nothing to choose between, so the strip stays hidden.
    QVERIFY(!window->deliveryStrip()->isVisible());
}

void DeliveryWindowTest::unusableZipShowsAPage_data()
{
    QTest::addColumn<QString>("kind");
    // The page must contain this part. The kind column decides which archive the test builds, and
    // its values are not always the same as the row names.
    QTest::addColumn<QString>("message"); // a part of the page's text
    QTest::newRow("no XML") << "no XML"
                            << "нет выписок";
    QTest::newRow("not a ZIP") << "not a ZIP"
                               << "";
    QTest::newRow("truncated") << "truncated"
                               << "";
    QTest::newRow("names climbing out") << "parent"
                                        << "нет выписок";
    QTest::newRow("absolute name") << "absolute"
                                   << "";
    QTest::newRow("encrypted") << "encrypted"
                               << "нет выписок";
    QTest::newRow("ZIP bomb") << "bomb"
                              << "";
}

// Nothing of a broken or hostile ZIP is written outside the temporary folder,
// the page says why in Russian, and the window goes on.
void DeliveryWindowTest::unusableZipShowsAPage()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString zip = m_dir->filePath(QStringLiteral("bad.zip"));
    // 8 MiB of one repeated byte, 8388608 in all, which deflate can shrink to a tiny fraction of
    // that size.
    QByteArray big(8 * 1024 * 1024, ' ');
    if (kind == QLatin1String("no XML")) {
        QVERIFY(ZipFixture::write(zip, {ZipFixture::file("readme.txt", "текст")}));
    } else if (kind == QLatin1String("not a ZIP")) {
        QFile file(zip);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Begins with the four signature bytes of a ZIP entry, so looking at the start of the file
        // is not enough to reject it.
        file.write("PK\x03\x04 this is not an archive at all");
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(ZipFixture::write(zip, {ZipFixture::file("a.xml", extract(QByteArray(4000, 'x')))}));
        // A ZIP keeps its central directory at the end, so the first half alone has lost the list
        // of its entries.
        QVERIFY(ZipFixture::truncate(zip, QFileInfo(zip).size() / 2));
    } else if (kind == QLatin1String("parent")) {
        // From a folder norvalis-zip-* inside the temporary folder, two steps up lead to the
        // parent of the temporary folder. That is the place whose tree is compared before and
        // after.
        QVERIFY(ZipFixture::write(zip, {ZipFixture::file("../../escape.xml", extract("вне"))}));
    } else if (kind == QLatin1String("absolute")) {
        QVERIFY(ZipFixture::write(zip, {ZipFixture::file("/tmp/absolute-norvalis-test.xml", extract("абс"))}));
    } else if (kind == QLatin1String("encrypted")) {
        QVERIFY(ZipFixture::write(zip, {ZipFixture::encrypted("secret.xml", extract("тайна"))}));
    } else if (kind == QLatin1String("bomb")) {
        QVERIFY(ZipFixture::write(zip, {ZipFixture::file("bomb.xml", big)}));
    }
    // Both listings are taken before the window opens, so that whatever the window or the
    // unpacking adds counts as new.
    const QStringList before = treeOf(m_dir->path());
    const QString tempParent = QFileInfo(GetTempFolder()).path();
    const QStringList tempBefore = treeOf(tempParent);
    openWindow();
    QVERIFY(selectAndWait(QStringLiteral("bad.zip")));
    WebBrowser *view = window->documentView();
    if (kind == QLatin1String("absolute")) {
        // The leading root is dropped: the extract lands inside the unpacked folder.
        QCOMPARE(view->documentUrl().fileName(), QStringLiteral("absolute-norvalis-test.xml"));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/absolute-norvalis-test.xml")));
    } else {
        QVERIFY2(!view->renderError().isEmpty(), "no page in place of the extract");
        // One Cyrillic letter is enough to pass here; rows with a message of their own are checked
        // more closely below.
        QVERIFY2(view->renderError().contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))),
                 qPrintable(view->renderError()));
        if (!message.isEmpty())
            QVERIFY2(view->renderError().contains(message), qPrintable(view->renderError()));
        QVERIFY(!window->deliveryStrip()->isVisible());
    }
    // Nothing may be unpacked beside the archive. The comparison comes before good.xml is written,
    // which would otherwise count as a change.
    QCOMPARE(treeOf(m_dir->path()), before);
    // Outside the program's temporary folder nothing new.
    QStringList tempAfter = treeOf(tempParent);
    // Drops the program's own folder and everything in it, since the relative names below it start
    // the same way. The test is case-sensitive, so a folder norvalis-zip-* lying directly in the
    // parent would still be reported.
    tempAfter.erase(std::remove_if(tempAfter.begin(), tempAfter.end(),
                                   [](const QString &name) { return name.startsWith(QLatin1String("Norvalis")); }),
                    tempAfter.end());
    QStringList tempBeforeOutside = tempBefore;
    // The earlier listing is filtered in the same way, because the program's folder may have
    // existed before the window opened. Filtering keeps the sorted order, so the lists can be
    // compared as they are.
    tempBeforeOutside.erase(
        std::remove_if(tempBeforeOutside.begin(), tempBeforeOutside.end(),
                       [](const QString &name) { return name.startsWith(QLatin1String("Norvalis")); }),
        tempBeforeOutside.end());
    QCOMPARE(tempAfter, tempBeforeOutside);

    // The window goes on: an extract beside the ZIP shows.
    QFile good(m_dir->filePath(QStringLiteral("good.xml")));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(extract("хорошая"));
    good.close();
    ShellListView *list = window->fileList();
    // The window is already open, so the new file appears in the list some time after it is
    // written. rowOf() is polled until it no longer gives a negative row.
    QTRY_VERIFY2_WITH_TIMEOUT(list->model()->rowOf(QStringLiteral("good.xml")) >= 0, "the list did not show good.xml",
                              kDiskTimeoutMs);
    QSignalSpy complete(view, &WebBrowser::documentComplete);
    selectOnly(*list, QStringLiteral("good.xml"));
    QVERIFY2(complete.wait(kZipDocumentTimeoutMs), "good.xml was not shown after the bad ZIP");
    QCOMPARE(view->documentUrl().fileName(), QStringLiteral("good.xml"));
    // The error of the bad archive must not linger once a good document is shown.
    QVERIFY(view->renderError().isEmpty());
}

void DeliveryWindowTest::extractAfterZipHidesTheStrip()
{
    QVERIFY(ZipFixture::write(m_dir->filePath(QStringLiteral("two.zip")),
                              {ZipFixture::file("a.xml", extract("а")), ZipFixture::file("b.xml", extract("б"))}));
    QFile plain(m_dir->filePath(QStringLiteral("plain.xml")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write(extract("простая"));
    // Closing flushes the text to disk before the window lists and reads the file.
    plain.close();
    openWindow();
    QVERIFY(selectAndWait(QStringLiteral("two.zip")));
    QVERIFY(window->deliveryStrip()->isVisible());

    ShellListView *list = window->fileList();
    QSignalSpy complete(window->documentView(), &WebBrowser::documentComplete);
    selectOnly(*list, QStringLiteral("plain.xml"));
    // Checked before the wait on purpose: the strip has to go as soon as another file is selected,
    // not when the new document is complete.
    QVERIFY(!window->deliveryStrip()->isVisible());
    QVERIFY2(complete.wait(kZipDocumentTimeoutMs), "plain.xml was not shown");
    QCOMPARE(window->documentView()->documentUrl().fileName(), QStringLiteral("plain.xml"));
}

void DeliveryWindowTest::unpackedFoldersRemovedAtCloseAndAtStart()
{
    QVERIFY(ZipFixture::write(m_dir->filePath(QStringLiteral("nested.zip")),
                              {ZipFixture::file("a.xml", extract("а")), ZipFixture::file("a.xml.sig", "sig"),
                               ZipFixture::file("notes.txt", "заметки")}));
    openWindow();
    QVERIFY(selectAndWait(QStringLiteral("nested.zip")));
    // One delivery gets one folder, however many files it holds.
    QCOMPARE(unpackedFolders().size(), 1);
    // The close-time cleanup of "*.xml" right in the temporary folder stays.
    QFile loose(QDir(GetTempFolder()).filePath(QStringLiteral("loose.xml")));
    QVERIFY(loose.open(QIODevice::WriteOnly));
    loose.close();
    // close() alone must clean up; the window object still exists while the next two checks run.
    window->close();
    QCOMPARE(unpackedFolders(), QStringList());
    QVERIFY(!loose.exists());
    // Destroys the old window before the leftovers are made. openWindow() would otherwise keep it
    // alive until the new window had been built, and the removal could not be put down to the
    // start.
    window.reset();

    // What a crashed run left is removed when the next one starts.
    QVERIFY(QDir(GetTempFolder()).mkpath(QStringLiteral("norvalis-zip-Ab12Cd/inner")));
    // The file lies one level down and is no .xml, so removing it takes a recursive delete of the
    // folder and not just the cleanup of loose XML files.
    QFile left(QDir(GetTempFolder()).filePath(QStringLiteral("norvalis-zip-Ab12Cd/inner/doc.xml.sig")));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.close();
    // Does not match norvalis-zip-*, so the cleanup at start has to leave it alone.
    QFile other(QDir(GetTempFolder()).filePath(QStringLiteral("kept.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    openWindow();
    // No delivery has been selected yet, so opening the window is enough to remove the leftovers.
    QCOMPARE(unpackedFolders(), QStringList());
    QVERIFY(other.exists());
}

void DeliveryWindowTest::realZipsOpen_data()
{
    QTest::addColumn<QString>("relative");
    // The name of the document expected first, compared only in rows that give one.
    QTest::addColumn<QString>("firstExtract");
    QTest::newRow("KPT") << "Kit-Angelov__rabbitmq_worker_xml_parser/examples/kpt10_12.zip"
                         << "";
    QTest::newRow("KVZU") << "Kit-Angelov__rabbitmq_worker_xml_parser/examples/kvzu07.zip"
                          << "";
    QTest::newRow("new format") << "EgorTuryshev__Xml2Shape/samples/zip_stock_xml_samples/11190801017.zip"
                                << "";
    QTest::newRow("two extracts") << "olganow__register_from_archive/src/main/resources/input_with_zips/Archive2.zip"
                                  << "12344523-77-01[0].xml";
}

void DeliveryWindowTest::realZipsOpen()
{
    QFETCH(QString, relative);
    QFETCH(QString, firstExtract);
    const QString source = QStringLiteral(NORVALIS_REALDATA_DIR "/") + relative;
    // Skips the row on a machine without the samples instead of failing it.
    if (!QFileInfo::exists(source))
        QSKIP("the real extracts are not here");
    // The window works on a copy in the test's own folder, so the sample itself is not touched.
    QVERIFY(QFile::copy(source, m_dir->filePath(QStringLiteral("real.zip"))));
    openWindow();
    QVERIFY(selectAndWait(QStringLiteral("real.zip")));
    WebBrowser *view = window->documentView();
    QVERIFY2(view->renderError().isEmpty(), qPrintable(view->renderError()));
    // The extension may be written in capitals inside a real archive, hence the comparison without
    // regard to case.
    QVERIFY(view->documentUrl().fileName().endsWith(QLatin1String(".xml"), Qt::CaseInsensitive));
    if (!firstExtract.isEmpty())
        QCOMPARE(view->documentUrl().fileName(), firstExtract);
}

NORVALIS_GUI_TEST_MAIN_OF(DeliveryWindowTest, Application)
#include "tst_deliverywindow.moc"
