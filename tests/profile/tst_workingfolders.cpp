/*
 * Checks how the program finds, creates and empties its settings and temporary folders, and how it
 * stores the last used folder and reads render settings. Before each run a fresh temporary root is
 * made and the environment is pointed into it, so the functions under test resolve their paths
 * there. The tests then lay out files, links or settings text, call the function and compare both
 * its result and what is left on disk. Expected paths are built from the same root by small
 * helpers, not by the functions being tested. The environment and the working folder belong to the
 * whole process, so they are reset for each run or put back before the comparisons.
 */
#include "FixtureFiles.h"
#include "settings/APPConfig.h"
#include "settings/SpecialFolders.h"
#include "core/AppError.h"
#include "settings/RenderSettingsLoader.h"
#include "settings/WorkingFolders.h"
#include "core/profile/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Every test runs in a home of its own: HOME, XDG_CONFIG_HOME and TMPDIR
// point into a fresh temporary folder.
class TestWorkingFolders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once before the first test, and init() before each test
    // function and again before each data row. A slot whose name ends in _data supplies the rows
    // for the slot of the same name without the suffix.
    void initTestCase();
    void init();

    void specialFolders();
    void documentsFolderFromUserDirs();
    void settingsFolder_data();
    void settingsFolder();
    void tempFolder_data();
    void tempFolder();

    void firstStart();
    void firstStartWithoutDocumentsFolder();
    void restoreLastFolder_data();
    void restoreLastFolder();
    void restoreLastFolderCutTo2047();
    void settingsFolderCannotBeMade();

    void saveLastFolder_data();
    void saveLastFolder();
    void saveKeepsOtherLines();
    void saveToReadOnlyFile();

    void emptyTempFolder_data();
    void emptyTempFolder();
    void emptyTempFolderMakesMissingFolder();
    void emptyTempFolderLeavesLinkedFolder();
    void emptyTempFolderOfAnotherUser();

    void renderSettings_data();
    void renderSettings();
    void templateDirSetting_data();
    void templateDirSetting();

private:
    // The name must be relative, since QTemporaryDir::filePath() returns an empty string for an
    // absolute one. Without a name the result is the root itself, with no delimiter at the end.
    QString root(const QString &name = QString()) const;
    QString home() const { return root(QStringLiteral("home")); }
    QString config() const { return root(QStringLiteral("home/.config")); }
    QString documents() const { return root(QStringLiteral("home/Documents")); }
    // Spelled out here instead of asking GetSettingsFile(), so a wrong path from the program shows
    // up as a mismatch. It holds while XDG_CONFIG_HOME has the value init() gives it; tests that
    // change the variable build their own paths.
    QString settingsFile() const { return config() + QStringLiteral("/Norvalis/Norvalis.ini"); }
    void writeFile(const QString &path, const QByteArray &bytes);

    // The temporary folder as it was before init() first replaced TMPDIR.
    QString m_systemTemp;
    // Owns the current root. Replacing or destroying it removes the folder with its content, so
    // nothing from one run is there for the next.
    std::unique_ptr<QTemporaryDir> m_root;
};

QString TestWorkingFolders::root(const QString &name) const
{
    return name.isEmpty() ? m_root->path() : m_root->filePath(name);
}

// Creates the parent folders too, so callers can name a file in a folder that doesn't exist yet. A
// failed check returns from this helper alone: the test is marked as failed, but its caller
// carries on. The file is closed on return, so the code under test sees the full content.
void TestWorkingFolders::writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Must be read before the first init(). Later QDir::tempPath() follows the changed TMPDIR, and a
// new root would be created inside the previous one, then deleted along with it as m_root is
// reassigned.
void TestWorkingFolders::initTestCase()
{
    m_systemTemp = QDir::tempPath();
}

// Creates the configuration folder and the temporary folder but not Documents, so tests that need
// Documents make it themselves.
void TestWorkingFolders::init()
{
    m_root = std::make_unique<QTemporaryDir>(m_systemTemp + QStringLiteral("/tst_workingfolders-XXXXXX"));
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(config()));
    QVERIFY(QDir().mkpath(root(QStringLiteral("tmp"))));
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
    qputenv("TMPDIR", QFile::encodeName(root(QStringLiteral("tmp"))));
    // Values set by the render tests, or inherited from the shell, would otherwise take precedence
    // over the settings file in later runs.
    qunsetenv("NORVALIS_STYLESHEET_DIR");
    qunsetenv("NORVALIS_CA_FILE");
    qunsetenv("NORVALIS_TEMPLATE_DIR");
}

void TestWorkingFolders::specialFolders()
{
    // Folders come back without a delimiter at the end, unlike GetSettingsFolder(). Identifiers
    // the function doesn't handle give an empty string instead of an error.
    QCOMPARE(GetSpecialFolder(CSIDL_APPDATA), config());
    QCOMPARE(GetSpecialFolder(CSIDL_PERSONAL), documents());
    QVERIFY(!QFileInfo::exists(documents())); // not made
    QCOMPARE(GetSpecialFolder(0), QString());
    QCOMPARE(GetSpecialFolder(-1), QString());
}

// The user-dirs.dirs file in the configuration folder overrides the default Documents name. The
// entry covers both the replacement of $HOME and a name outside ASCII, and the folder need not
// exist for its path to be returned.
void TestWorkingFolders::documentsFolderFromUserDirs()
{
    writeFile(config() + QStringLiteral("/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
    QCOMPARE(GetSpecialFolder(CSIDL_PERSONAL), root(QStringLiteral("home/Документы")));
}

void TestWorkingFolders::settingsFolder_data()
{
    // {root} stands for the test's root folder; null: XDG_CONFIG_HOME unset.
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("made");

    QTest::newRow("XDG_CONFIG_HOME") << "{root}/config"
                                     << "config/Norvalis/" << true;
    QTest::newRow("XDG_CONFIG_HOME ending with a delimiter") << "{root}/config/"
                                                             << "config/Norvalis/" << true;
    QTest::newRow("XDG_CONFIG_HOME unset") << QString() << "home/.config/Norvalis/" << true;
    QTest::newRow("relative XDG_CONFIG_HOME ignored") << "config"
                                                      << "home/.config/Norvalis/" << true;
    // A new account without its configuration folder: made, or the settings would never be saved.
    QTest::newRow("configuration folder missing") << "{root}/missing/config"
                                                  << "missing/config/Norvalis/" << true;
}

void TestWorkingFolders::settingsFolder()
{
    QFETCH(QString, configHome);
    QFETCH(QString, expected);
    QFETCH(bool, made);

    // Makes root/config, which the relative row "config" would reach from the working folder set
    // below. That row therefore fails if the relative value is used instead of being ignored in
    // favour of home/.config.
    QVERIFY(QDir().mkdir(root(QStringLiteral("config"))));
    if (configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.replace(QStringLiteral("{root}"), root())));
    const QString current = QDir::currentPath();
    QDir::setCurrent(root());

    const QString folder = GetSettingsFolder();

    // Put back before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the process in a folder that is about to be deleted.
    QDir::setCurrent(current);
    QCOMPARE(folder, root(expected));
    QCOMPARE(QFileInfo(root(expected)).isDir(), made);
    // Asking for the settings file gives its path without creating the file; the folder is the
    // only thing made.
    QCOMPARE(GetSettingsFile(), root(expected) + QStringLiteral("Norvalis.ini"));
    QVERIFY(!QFileInfo::exists(GetSettingsFile()));
    // The folder ends with a delimiter, which cleanPath() removes so that absolutePath() steps up
    // one level: root/missing/config/Norvalis/ gives root/missing/config.
    const QFileInfo base(QFileInfo(QDir::cleanPath(folder)).absolutePath());
    // A configuration folder the program had to create must be open to its owner alone. The mask
    // keeps the user, group and other bits and drops Qt's separate owner bits, which would repeat
    // the user's.
    if (!configHome.isNull() && configHome.contains(QLatin1String("missing")))
        QCOMPARE(QFile::permissions(base.absoluteFilePath()) & 0x0FFF,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// In the last row neither missing nor missing/tmp exists. The path is still returned, but no
// folder is made, because GetTempFolder() creates just the final Norvalis level and not its
// parents. That differs from the settings folder, whose missing parents are made.
void TestWorkingFolders::tempFolder_data()
{
    QTest::addColumn<QString>("tmpdir"); // relative to the root
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("made");

    QTest::newRow("TMPDIR") << "tmp"
                            << "tmp/Norvalis" << true;
    QTest::newRow("TMPDIR ending with a delimiter") << "tmp/"
                                                    << "tmp/Norvalis" << true;
    QTest::newRow("last level only") << "missing/tmp"
                                     << "missing/tmp/Norvalis" << false;
}

void TestWorkingFolders::tempFolder()
{
    QFETCH(QString, tmpdir);
    QFETCH(QString, expected);
    QFETCH(bool, made);

    qputenv("TMPDIR", QFile::encodeName(root() + u'/' + tmpdir));

    QCOMPARE(GetTempFolder(), root(expected));
    QCOMPARE(QFileInfo(root(expected)).isDir(), made);
    // The temporary folder is private to the user, so group and others must have no access at all.
    if (made)
        QCOMPARE(QFile::permissions(root(expected)) & 0x0FFF, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// With no settings file the Documents folder is the starting point. Looking for the stored value
// creates the settings folder as a side effect, but the file doesn't appear until something is
// saved.
void TestWorkingFolders::firstStart()
{
    QVERIFY(QDir().mkpath(documents()));

    QCOMPARE(WorkingFolders::restoreLastFolder(), documents());
    QVERIFY(QFileInfo(config() + QStringLiteral("/Norvalis")).isDir());
    QVERIFY(!QFileInfo::exists(settingsFile()));
}

// Documents is offered only if it exists. Without it the result is empty, which QCOMPARE treats as
// equal to a null QString.
void TestWorkingFolders::firstStartWithoutDocumentsFolder()
{
    QCOMPARE(WorkingFolders::restoreLastFolder(), QString());
    QVERIFY(!QFileInfo::exists(settingsFile()));
}

// The rows separate two outcomes. If the section or the key is missing, nothing was ever stored
// and Documents is used; if the key is there but its value is empty or doesn't lead to a folder,
// the result is empty and Documents is not substituted.
void TestWorkingFolders::restoreLastFolder_data()
{
    // In the file text {dir} is an existing folder, {file} a file, {link} a
    // link to {dir}, {dead} a link to nothing; {deep} is a folder inside
    // {dir}, and "up" a link to it. The expected result is one of them,
    // "documents" or empty. Relative values are taken from the working
    // folder, which holds all of them.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("folder") << QByteArray("[System]\nLastDir={dir}\n") << "{dir}";
    QTest::newRow("names in other letter case") << QByteArray("[SYSTEM]\nlastdir={dir}\n") << "{dir}";
    QTest::newRow("double quotes") << QByteArray("[System]\nLastDir=\"{dir}\"\n") << "{dir}";
    QTest::newRow("single quotes") << QByteArray("[System]\nLastDir='{dir}'\n") << "{dir}";
    QTest::newRow("among other sections and keys")
        << QByteArray("; c\n[Render]\nLastDir=/x\n[System]\nOther=1\nLastDir = {dir}\n[More]\n") << "{dir}";
    // A link to a folder is accepted and returned as the link's own path, not as the folder behind
    // it.
    QTest::newRow("link to a folder") << QByteArray("[System]\nLastDir={link}\n") << "{link}";
    QTest::newRow("empty value") << QByteArray("[System]\nLastDir=\n") << "";
    QTest::newRow("missing key") << QByteArray("[System]\nOther={dir}\n") << "documents";
    QTest::newRow("missing section") << QByteArray("[Other]\nLastDir={dir}\n") << "documents";
    QTest::newRow("vanished folder") << QByteArray("[System]\nLastDir={dir}/gone\n") << "";
    QTest::newRow("a file") << QByteArray("[System]\nLastDir={file}\n") << "";
    QTest::newRow("link without target") << QByteArray("[System]\nLastDir={dead}\n") << "";
    QTest::newRow("relative path") << QByteArray("[System]\nLastDir=last\n") << "{dir}";
    QTest::newRow("relative path with dots") << QByteArray("[System]\nLastDir=./last/../last/\n") << "{dir}";
    QTest::newRow("relative link") << QByteArray("[System]\nLastDir=link\n") << "{link}";
    // The ".." has to be applied after following the link: up leads to last/inner, its parent is
    // last, and inner below that exists. Shortening the text first would turn up/../inner into
    // inner, which doesn't exist in the root.
    QTest::newRow("relative path up from a link's target") << QByteArray("[System]\nLastDir=up/../inner\n") << "{deep}";
    QTest::newRow("relative path to nothing") << QByteArray("[System]\nLastDir=gone\n") << "";
    QTest::newRow("relative path to a file") << QByteArray("[System]\nLastDir=file\n") << "";
    // The length is given because the data contains zero bytes; without it the array would end at
    // the first one. A file with no readable section counts as having no stored folder.
    QTest::newRow("binary file") << QByteArray("\x00\xFF\xFE\x01[\n\x00=\x00", 9) << "documents";
}

void TestWorkingFolders::restoreLastFolder()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);

    const QMap<QString, QString> names{{QStringLiteral("{dir}"), root(QStringLiteral("last"))},
                                       {QStringLiteral("{file}"), root(QStringLiteral("file"))},
                                       {QStringLiteral("{link}"), root(QStringLiteral("link"))},
                                       {QStringLiteral("{dead}"), root(QStringLiteral("dead"))},
                                       {QStringLiteral("{deep}"), root(QStringLiteral("last/inner"))},
                                       {QStringLiteral("documents"), documents()}};
    QVERIFY(QDir().mkpath(documents()));
    QVERIFY(QDir().mkpath(names[QStringLiteral("{deep}")]));
    QVERIFY(QFile::link(names[QStringLiteral("{deep}")], root(QStringLiteral("up"))));
    // Reached through a link and "..", it comes back in the form without links.
    names[QStringLiteral("{deep}")] = QFileInfo(names[QStringLiteral("{deep}")]).canonicalFilePath();
    writeFile(names[QStringLiteral("{file}")], "x");
    QVERIFY(QFile::link(names[QStringLiteral("{dir}")], names[QStringLiteral("{link}")]));
    QVERIFY(QFile::link(root(QStringLiteral("nothing")), names[QStringLiteral("{dead}")]));
    // Fills in the placeholders, since the root's path differs on each run and can't be written
    // into the rows.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        text.replace(it.key().toUtf8(), it.value().toUtf8());
    writeFile(settingsFile(), text);
    const QString current = QDir::currentPath();
    // The relative rows are resolved against the working folder, so it must be the root during the
    // call. It is put back before the comparison, which may return early.
    QDir::setCurrent(root());

    const QString restored = WorkingFolders::restoreLastFolder();

    QDir::setCurrent(current);
    // An expected value of "" is not a key of the map, so value() returns an empty string for it.
    QCOMPARE(restored, names.value(expected));
}

// A value over 2047 characters is cut: here the cut leaves an existing folder.
void TestWorkingFolders::restoreLastFolderCutTo2047()
{
    // Builds a path of exactly kValueLimit characters. Components stay at 200 or fewer because
    // file systems commonly limit a name to 255 bytes. From a root of 40 characters, nine rounds
    // add 201 each and reach 1849; the room is then 197, and the last round ends at 2047.
    QString folder = root();
    while (folder.size() < PrivateProfile::kValueLimit) {
        const int room = PrivateProfile::kValueLimit - int(folder.size()) - 1;
        int component = qMin(200, room);
        // One character left over would have space for a delimiter but no name after it. With 201
        // characters of room, a component of 200 would cause that, so 199 is used and the next
        // round adds a delimiter and one letter.
        if (room - component == 1)
            --component;
        folder += u'/' + QString(component, u'd');
    }
    QCOMPARE(folder.size(), PrivateProfile::kValueLimit);
    QVERIFY(QDir().mkpath(folder));
    // The cut drops "/gone". If the value were read whole it would name a folder that doesn't
    // exist, and the result would be empty instead of the folder.
    writeFile(settingsFile(), "[System]\nLastDir=" + folder.toUtf8() + "/gone\n");

    QCOMPARE(WorkingFolders::restoreLastFolder(), folder);
}

void TestWorkingFolders::settingsFolderCannotBeMade()
{
    // A file stands where the configuration folder's parent should be.
    writeFile(root(QStringLiteral("missing")), "not a folder");
    const QString configHome = root(QStringLiteral("missing/config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    QVERIFY(QDir().mkpath(documents()));

    // Reading copes with an unusable settings folder as if nothing had been stored, while saving
    // reports it with an AppError that names the file.
    QCOMPARE(WorkingFolders::restoreLastFolder(), documents());
    try {
        WorkingFolders::saveLastFolder(documents());
        QFAIL("the write did not fail");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Unable to write to " + configHome + "/Norvalis/Norvalis.ini");
    }
    QVERIFY(!QFileInfo::exists(configHome));
}

// Reading strips blanks and one pair of quotation marks from the ends of a value, so a path that
// has either is written inside double quotes to come back unchanged. A path with a line break
// can't be held in one line and is stored as empty. The paths are stored without having to exist.
void TestWorkingFolders::saveLastFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("folder") << "/home/u/Выписки" << QByteArray("LastDir=/home/u/Выписки") << "/home/u/Выписки";
    QTest::newRow("no folder") << "" << QByteArray("LastDir=") << "";
    QTest::newRow("blanks at the ends") << " /a b " << QByteArray("LastDir=\" /a b \"") << " /a b ";
    QTest::newRow("quotation marks at the ends") << "'/a'" << QByteArray("LastDir=\"'/a'\"") << "'/a'";
    QTest::newRow("line break") << "/a\nb" << QByteArray("LastDir=") << "";
}

void TestWorkingFolders::saveLastFolder()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, line);
    QFETCH(QString, readBack);

    WorkingFolders::saveLastFolder(path);

    QCOMPARE(FixtureFiles::readIfAny(settingsFile()), "[System]\n" + line + "\n");
    // The fallback "default" differs from all expected values, so an empty result proves that the
    // key was written with an empty value and isn't missing.
    QCOMPARE(PrivateProfile::readString(settingsFile(), QStringLiteral("System"), QStringLiteral("LastDir"),
                                        QStringLiteral("default")),
             readBack);
}

void TestWorkingFolders::saveKeepsOtherLines()
{
    // The section and key are in another letter case and the lines end in CR LF. Saving must find
    // the existing entry and replace its value alone, keeping the spelling, the line ends and the
    // comment, and not add a second [System] section.
    writeFile(settingsFile(), "; Norvalis\r\n[Render]\r\nCAFile=/ca.pem\r\n\r\n[system]\r\nLASTDIR=/old\r\n");
    const QString folder = root(QStringLiteral("last"));
    QVERIFY(QDir().mkpath(folder));

    WorkingFolders::saveLastFolder(folder);

    QCOMPARE(FixtureFiles::readIfAny(settingsFile()),
             "; Norvalis\r\n[Render]\r\nCAFile=/ca.pem\r\n\r\n[system]\r\nLASTDIR=" + folder.toUtf8() + "\r\n");
    QCOMPARE(WorkingFolders::restoreLastFolder(), folder);
}

void TestWorkingFolders::saveToReadOnlyFile()
{
    const QByteArray before("[System]\nLastDir=/old\n");
    writeFile(settingsFile(), before);
    QVERIFY(::chmod(QFile::encodeName(settingsFile()), 0444) == 0);

    try {
        WorkingFolders::saveLastFolder(QStringLiteral("/new"));
        QFAIL("the write did not fail");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), "Unable to write to " + settingsFile());
    }
    // A failed save must leave the old content whole, neither emptied nor partly written.
    QCOMPARE(FixtureFiles::readIfAny(settingsFile()), before);
}

// The suffix decides, in any letter case, and applies to whatever isn't a real folder: files,
// links and pipes go, a folder named x.xml stays with its content. For a link the entry itself is
// removed and its target is left.
void TestWorkingFolders::emptyTempFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kept");

    QTest::newRow("lower-case .xml") << "a.xml"
                                     << "file" << false;
    QTest::newRow("upper-case .XML") << "B.XML"
                                     << "file" << false;
    QTest::newRow("mixed-case .Xml") << "выписка.Xml"
                                     << "file" << false;
    QTest::newRow("hidden") << ".hidden.xml"
                            << "file" << false;
    QTest::newRow("name .xml alone") << ".xml"
                                     << "file" << false;
    QTest::newRow("read-only") << "ro.xml"
                               << "read-only file" << false;
    QTest::newRow("link to a file") << "f.xml"
                                    << "link to file" << false;
    QTest::newRow("link to a folder") << "d.xml"
                                      << "link to folder" << false;
    QTest::newRow("link without target") << "g.xml"
                                         << "dead link" << false;
    QTest::newRow("pipe") << "p.xml"
                          << "pipe" << false;
    QTest::newRow("folder named .xml") << "x.xml"
                                       << "folder" << true;
    QTest::newRow(".txt") << "a.txt"
                          << "file" << true;
    QTest::newRow(".xml inside the name") << "a.xml.txt"
                                          << "file" << true;
    QTest::newRow("xml without dot") << "axml"
                                     << "file" << true;
}

void TestWorkingFolders::emptyTempFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, kept);

    // This call also creates the folder, which mkfifo() and QFile::link() below need, as neither
    // makes missing parents.
    const QString folder = GetTempFolder();
    const QString entry = folder + u'/' + name;
    const QString outside = root(QStringLiteral("outside"));
    // The target has the .xml suffix too, so emptying that followed the folder link would delete
    // it and fail the check at the end.
    const QString outsideFile = outside + QStringLiteral("/target.xml");
    writeFile(outsideFile, "<x/>");
    if (kind == u"file" || kind == u"read-only file")
        writeFile(entry, "<x/>");
    if (kind == u"read-only file")
        QVERIFY(QFile::setPermissions(entry, QFile::ReadOwner));
    if (kind == u"link to file")
        QVERIFY(QFile::link(outsideFile, entry));
    if (kind == u"link to folder")
        QVERIFY(QFile::link(outside, entry));
    if (kind == u"dead link")
        QVERIFY(QFile::link(outside + QStringLiteral("/gone.xml"), entry));
    if (kind == u"pipe")
        QVERIFY(::mkfifo(QFile::encodeName(entry), 0600) == 0);
    // No explicit mkdir is needed: writeFile() creates the entry as the parent of inner.xml.
    if (kind == u"folder")
        writeFile(entry + QStringLiteral("/inner.xml"), "<x/>");

    WorkingFolders::emptyTempFolder();

    const QFileInfo info(entry);
    // exists() follows links and is false for one without a target, so isSymLink() is needed to
    // notice a dead link that was left behind.
    QCOMPARE(info.exists() || info.isSymLink(), kept);
    QVERIFY(QFileInfo::exists(outsideFile));
    if (kind == u"folder")
        QVERIFY(QFileInfo::exists(entry + QStringLiteral("/inner.xml")));
}

// Emptying also prepares the folder: after the call it exists even if there was nothing to empty.
void TestWorkingFolders::emptyTempFolderMakesMissingFolder()
{
    const QString folder = root(QStringLiteral("tmp/Norvalis"));
    QVERIFY(!QFileInfo::exists(folder));

    WorkingFolders::emptyTempFolder();

    QVERIFY(QFileInfo(folder).isDir());
}

// A link in place of the program's temporary folder could lead anywhere: the
// folder it leads to is left alone.
void TestWorkingFolders::emptyTempFolderLeavesLinkedFolder()
{
    const QString elsewhere = root(QStringLiteral("elsewhere"));
    writeFile(elsewhere + QStringLiteral("/a.xml"), "<x/>");
    QVERIFY(QFile::link(elsewhere, root(QStringLiteral("tmp/Norvalis"))));

    WorkingFolders::emptyTempFolder();

    QVERIFY(QFileInfo::exists(elsewhere + QStringLiteral("/a.xml")));
}

// A folder of that name made by another user in a shared /tmp is not ours to
// empty.
void TestWorkingFolders::emptyTempFolderOfAnotherUser()
{
    const QString folder = GetTempFolder();
    writeFile(folder + QStringLiteral("/a.xml"), "<x/>");
    // Only the folder changes owner; a.xml still belongs to the current user. Where chown()
    // succeeds the process has the rights to delete the file anyway, so its survival shows that
    // the folder's owner is checked and not merely that deletion was refused.
    if (::chown(QFile::encodeName(folder), ::geteuid() + 1, ::getegid()) != 0)
        QSKIP("giving a folder to another user needs the superuser");

    WorkingFolders::emptyTempFolder();

    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/a.xml")));
}

// Each setting is decided separately: a non-empty environment variable wins, then the key in the
// file, then empty. A relative value from the file is taken from the settings folder, not the
// working folder, so xsl becomes {settings}xsl, where {settings} already ends with a delimiter.
void TestWorkingFolders::renderSettings_data()
{
    // Null: the variable is unset or the key missing. {settings} stands for
    // the settings folder.
    QTest::addColumn<QString>("envDir");
    QTest::addColumn<QString>("envCa");
    QTest::addColumn<QString>("fileDir");
    QTest::addColumn<QString>("fileCa");
    QTest::addColumn<QString>("expectedDir");
    QTest::addColumn<QString>("expectedCa");

    const QString none;
    QTest::newRow("neither") << none << none << none << none << ""
                             << "";
    QTest::newRow("environment only") << "/env/xsl"
                                      << "/env/ca.pem" << none << none << "/env/xsl"
                                      << "/env/ca.pem";
    QTest::newRow("file only") << none << none << "/file/xsl"
                               << "/file/ca.pem"
                               << "/file/xsl"
                               << "/file/ca.pem";
    QTest::newRow("environment over file") << "/env/xsl"
                                           << "/env/ca.pem"
                                           << "/file/xsl"
                                           << "/file/ca.pem"
                                           << "/env/xsl"
                                           << "/env/ca.pem";
    QTest::newRow("each on its own") << "/env/xsl" << none << "/file/xsl"
                                     << "/file/ca.pem"
                                     << "/env/xsl"
                                     << "/file/ca.pem";
    // Here "" is an empty string but not null, so the test does set both variables, to nothing.
    // They must count as unset and let the file's values through.
    QTest::newRow("empty variable leaves the file") << ""
                                                    << ""
                                                    << "/file/xsl"
                                                    << "/file/ca.pem"
                                                    << "/file/xsl"
                                                    << "/file/ca.pem";
    QTest::newRow("quoted value") << none << none << "\"/file/x sl\"" << none << "/file/x sl"
                                  << "";
    QTest::newRow("relative path from the settings folder") << none << none << "xsl"
                                                            << "certs/ca.pem"
                                                            << "{settings}xsl"
                                                            << "{settings}certs/ca.pem";
}

void TestWorkingFolders::renderSettings()
{
    QFETCH(QString, envDir);
    QFETCH(QString, envCa);
    QFETCH(QString, fileDir);
    QFETCH(QString, fileCa);
    QFETCH(QString, expectedDir);
    QFETCH(QString, expectedCa);

    if (!envDir.isNull())
        qputenv("NORVALIS_STYLESHEET_DIR", envDir.toUtf8());
    if (!envCa.isNull())
        qputenv("NORVALIS_CA_FILE", envCa.toUtf8());
    QByteArray text("[System]\nLastDir=/x\n[Render]\n");
    if (!fileDir.isNull())
        text += "StylesheetDir=" + fileDir.toUtf8() + "\n";
    if (!fileCa.isNull())
        text += "CAFile=" + fileCa.toUtf8() + "\n";
    writeFile(settingsFile(), text);

    const RenderSettings settings = loadRenderSettings();

    const QString settingsFolder = config() + QStringLiteral("/Norvalis/");
    QCOMPARE(settings.stylesheetDir, expectedDir.replace(QStringLiteral("{settings}"), settingsFolder));
    QCOMPARE(settings.caFile, expectedCa.replace(QStringLiteral("{settings}"), settingsFolder));
    // Loading must not write to the settings file, so its bytes are compared with what was put
    // there.
    QCOMPARE(FixtureFiles::readIfAny(settingsFile()), text);
}

// The template folder follows the same order of environment, file and empty as the other render
// settings, and the same rule for relative values.
void TestWorkingFolders::templateDirSetting_data()
{
    QTest::addColumn<QString>("env");  // null: unset
    QTest::addColumn<QString>("file"); // null: no key
    QTest::addColumn<QString>("expected");

    const QString none;
    QTest::newRow("neither") << none << none << "";
    QTest::newRow("file") << none << "/file/templates"
                          << "/file/templates";
    QTest::newRow("relative to the settings folder") << none << "templates"
                                                     << "{settings}templates";
    QTest::newRow("environment over file") << "/env/templates"
                                           << "/file/templates"
                                           << "/env/templates";
}

void TestWorkingFolders::templateDirSetting()
{
    QFETCH(QString, env);
    QFETCH(QString, file);
    QFETCH(QString, expected);

    if (!env.isNull())
        qputenv("NORVALIS_TEMPLATE_DIR", env.toUtf8());
    QByteArray text("[Render]\n");
    if (!file.isNull())
        text += "TemplateDir=" + file.toUtf8() + "\n";
    writeFile(settingsFile(), text);

    const QString settingsFolder = config() + QStringLiteral("/Norvalis/");
    QCOMPARE(loadRenderSettings().templateDir, expected.replace(QStringLiteral("{settings}"), settingsFolder));
}

// No test needs a window, so a QCoreApplication is enough and the tests can run without a display.
QTEST_GUILESS_MAIN(TestWorkingFolders)
#include "tst_workingfolders.moc"
