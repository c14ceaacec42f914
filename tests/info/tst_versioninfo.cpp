/*
 * Checks how a version block is found among the bytes of a file and turned into text such as
 * 1.3.6352.51604. Two tests read the built program and compare it with values that the build
 * passes in as macros. The others make a block with blockBytes(), surround or damage it, store it
 * with writeFile() and read it back through FileVersionInfo::read(). Each of these uses its own
 * temporary folder, so the tests share no state.
 */
#include "core/FileVersionInfo.h"
#include "core/VersionBlock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The version stored with an executable file and the text the About window makes of it.
class VersionInfoTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builtProgramCarriesItsFileVersion_data();
    void builtProgramCarriesItsFileVersion();
    void builtProgramCarriesItsVersionStrings();
    void versionTextOfAStoredBlock_data();
    void versionTextOfAStoredBlock();
    void filesWithoutAWholeBlockHaveNoVersion_data();
    void filesWithoutAWholeBlockHaveNoVersion();
    void fileIsReadAnewAtEachCall();

private:
    static QString programPath() { return QStringLiteral(NORVALIS_BINARY_DIR "/norvalis"); }
    static QByteArray blockBytes(VersionBlock::Numbers file, const char *strings);
    // Returns an empty path when the file could not be opened or written in full. An existing file
    // is overwritten, because the name inside the folder is fixed.
    static QString writeFile(const QTemporaryDir &dir, const QByteArray &content);
};

QByteArray VersionInfoTest::blockBytes(VersionBlock::Numbers file, const char *strings)
{
    const VersionBlock::Bytes bytes = VersionBlock::encode(file, {9, 8, 7, 6}, strings, strings);
    // Copies the bytes with an explicit length: the result outlives the local array, and zero
    // bytes inside the block do not end it.
    return QByteArray(bytes.data(), bytes.size());
}

QString VersionInfoTest::writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("program"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return {};
    return path;
}

void VersionInfoTest::builtProgramCarriesItsFileVersion_data()
{
    QTest::addColumn<bool>("majorMinorOnly");
    QTest::addColumn<QString>("expected");
    const QString full = QStringLiteral(NORVALIS_EXPECTED_FILE_VERSION);
    QTest::newRow("four numbers") << false << full;
    // section() keeps the fields 0 to 1 between the dots, so 1.3.6352.51604 becomes 1.3.
    QTest::newRow("major and minor only") << true << full.section(QLatin1Char('.'), 0, 1);
}

void VersionInfoTest::builtProgramCarriesItsFileVersion()
{
    QFETCH(bool, majorMinorOnly);
    QFETCH(QString, expected);
    // A program that has not been built would otherwise show up as a mere difference between
    // version texts; this names the path instead.
    QVERIFY2(QFile::exists(programPath()), qPrintable(programPath()));
    QCOMPARE(FileVersionInfo::read(programPath()).fileVersionText(majorMinorOnly), expected);
}

void VersionInfoTest::builtProgramCarriesItsVersionStrings()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the version strings live in the version resource");
#endif
    QFile program(programPath());
    QVERIFY(program.open(QIODevice::ReadOnly));
    const QByteArray bytes = program.readAll();
    const std::optional<VersionBlock> block = VersionBlock::find(bytes.constData(), bytes.size());
    // Must come before the comparisons, since an empty optional may not be dereferenced.
    QVERIFY(block);
    QCOMPARE(block->fileVersionString(), QByteArray(NORVALIS_EXPECTED_VERSION_STRINGS));
    QCOMPARE(block->productVersionString(), QByteArray(NORVALIS_EXPECTED_VERSION_STRINGS));
}

void VersionInfoTest::versionTextOfAStoredBlock_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("majorMinorOnly");
    QTest::addColumn<QString>("expected");
    QTest::newRow("strings that differ play no part")
        << blockBytes({1, 3, 6352, 51604}, "1.3.0.0") << false << "1.3.6352.51604";
    QTest::newRow("major and minor only") << blockBytes({1, 3, 6352, 51604}, "1.3.0.0") << true << "1.3";
    QTest::newRow("zeros") << blockBytes({0, 0, 0, 0}, "2.0") << false << "0.0.0.0";
    // 65535 is the largest 16-bit value; a signed 16-bit reading would turn it into -1.
    QTest::newRow("largest numbers") << blockBytes({65535, 65535, 65535, 65535}, "") << false
                                     << "65535.65535.65535.65535";
    QTest::newRow("no leading zeros") << blockBytes({10, 0, 9999, 10000}, "x") << false << "10.0.9999.10000";
}

void VersionInfoTest::versionTextOfAStoredBlock()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, majorMinorOnly);
    QFETCH(QString, expected);
    // Other bytes around it, and the marker once without a block after it.
    const QByteArray decoy = QByteArray(VersionBlock::marker, sizeof VersionBlock::marker) + QByteArray(120, '\x5a');
    // The decoy comes first, so a search that gave up after the first marker would miss the real
    // block. The 300 bytes in front also keep the block away from the start of the file.
    const QByteArray content = QByteArray(300, '\x7f') + decoy + block + QByteArray(50, '\0');
    QTemporaryDir dir;
    const QString path = writeFile(dir, content);
    QVERIFY(!path.isEmpty());
    QCOMPARE(FileVersionInfo::read(path).fileVersionText(majorMinorOnly), expected);
}

void VersionInfoTest::filesWithoutAWholeBlockHaveNoVersion_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray block = blockBytes({1, 3, 6352, 51604}, "1.3.0.0");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no marker") << QByteArray(4096, 'a');
    // One missing byte at the very end is enough to make the block invalid.
    QTest::newRow("block cut short") << QByteArray(64, 'a') + block.left(block.size() - 1);
    QByteArray wrongSignature = block;
    // Changes the first byte after the marker, so the marker itself is still found.
    wrongSignature[int(sizeof VersionBlock::marker)] = '\0';
    QTest::newRow("wrong signature") << wrongSignature;
    QByteArray unterminated = block;
    // Fills the last string field completely, which leaves no zero byte to end it. The length of
    // the block stays the same, so the size alone cannot give the damage away.
    unterminated.replace(block.size() - VersionBlock::stringSize, VersionBlock::stringSize,
                         QByteArray(VersionBlock::stringSize, '1'));
    QTest::newRow("string without its end") << unterminated;
}

void VersionInfoTest::filesWithoutAWholeBlockHaveNoVersion()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = writeFile(dir, content);
    // Holds for the empty row too: writing nothing returns 0, which equals the size of the
    // content.
    QVERIFY(!path.isEmpty());
    const FileVersionInfo info = FileVersionInfo::read(path);
    QVERIFY(!info.isValid());
    // An invalid result gives no text at all, unlike a stored version of zeros, which reads
    // 0.0.0.0.
    QCOMPARE(info.fileVersionText(false), QString());
    QVERIFY(!FileVersionInfo::read(dir.filePath(QStringLiteral("missing"))).isValid());
}

void VersionInfoTest::fileIsReadAnewAtEachCall()
{
    QTemporaryDir dir;
    QString path = writeFile(dir, blockBytes({1, 2, 3, 4}, "1.2"));
    QCOMPARE(FileVersionInfo::read(path).fileVersionText(false), QStringLiteral("1.2.3.4"));
    // Writes to the same path as before, so a result remembered by file name would still say
    // 1.2.3.4.
    path = writeFile(dir, blockBytes({5, 6, 7, 8}, "5.6"));
    QCOMPARE(FileVersionInfo::read(path).fileVersionText(false), QStringLiteral("5.6.7.8"));
}

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(VersionInfoTest)
#include "tst_versioninfo.moc"
