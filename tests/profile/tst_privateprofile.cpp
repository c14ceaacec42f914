/*
 * Checks reading and writing of one key in an INI-style settings file through PrivateProfile,
 * against real files in a temporary folder. Most tests are tables: a row describes the file's
 * state, the test builds it, calls readString or writeString for a section and key, and compares
 * the result. Writes are judged by the file's raw bytes, so a change of encoding, line ends or
 * neighbouring lines shows up. Further tests cover what surrounds a write, such as leftover
 * temporary files, links, permissions and the size limit. Failed writes are seen as the message of
 * the AppError they throw, while unusable files must read as the default value.
 */
#include "core/AppError.h"
#include "FixtureFiles.h"
#include "core/profile/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How a test file is stored; Missing: there is no file.
enum class Storage { Missing, Utf8, Utf8Bom, Utf16Le, Utf16Be };

// Encodes text the way the given storage keeps it, byte-order mark included. It serves both for
// building a file and for the bytes expected after a write. Missing shares the UTF-8 branch for
// the second use: a file that a write creates is expected to be UTF-8 without a mark.
QByteArray stored(const QString &text, Storage storage)
{
    QByteArray bytes;
    switch (storage) {
    case Storage::Missing:
    case Storage::Utf8:
        return text.toUtf8();
    case Storage::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Storage::Utf16Le:
    case Storage::Utf16Be:
        bytes = storage == Storage::Utf16Le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        // The code units are split by hand and not run through an encoder, so even half of a
        // surrogate pair passes unchanged, which writeKeepsBytesOfOtherLines_data needs. For
        // example, U+0434 becomes 34 04 in little-endian and 04 34 in big-endian order.
        for (const QChar c : text) {
            const char low = char(c.unicode() & 0xFF);
            const char high = char(c.unicode() >> 8);
            bytes.append(storage == Storage::Utf16Le ? low : high);
            bytes.append(storage == Storage::Utf16Le ? high : low);
        }
        return bytes;
    }
    return bytes;
}

// The file is closed, and so flushed, when the function returns; the code under test then sees the
// whole content.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A literal's bytes, zero bytes inside included.
template<size_t N> QByteArray bytesOf(const char (&text)[N])
{
    // N counts the terminating zero of the literal, which is left off. Passing the length matters
    // because a QByteArray made from the pointer alone would stop at the first zero byte.
    return QByteArray(text, N - 1);
}

// Tries to write the LastDir key and returns the error's message, or an empty string if the write
// went through. Exceptions of other types are not caught and reach the test.
QString writeError(const QString &file, const QString &value)
{
    try {
        PrivateProfile::writeString(file, QStringLiteral("System"), QStringLiteral("LastDir"), value);
    } catch (const AppError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Storage)

class TestPrivateProfile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readString_data();
    void readString();
    void writeString_data();
    void writeString();
    void writeKeepsBytesOfOtherLines_data();
    void writeKeepsBytesOfOtherLines();
    void sizeLimit_data();
    void sizeLimit();
    void writeRemovesStaleTemporaries_data();
    void writeRemovesStaleTemporaries();
    void writeThroughLinkReplacesTarget();
    void writeKeepsPermissions();
    void writeFailure_data();
    void writeFailure();
    void readOfUnusableFile_data();
    void readOfUnusableFile();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPrivateProfile::init()
{
    // Qt Test calls init before each test function and each row of its table. Assigning the new
    // folder destroys the previous one together with its files, so rows can reuse the same file
    // name without seeing each other's leftovers.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPrivateProfile::readString_data()
{
    QTest::addColumn<Storage>("storage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("expected");

    const Storage utf8 = Storage::Utf8;
    const QString S = QStringLiteral("System");
    const QString K = QStringLiteral("LastDir");
    const QString D = QStringLiteral("/default");
    const QString longValue(3000, u'v');

    // With no file, no section or no key to be found, the default comes back.
    QTest::newRow("missing file") << Storage::Missing << "" << S << K << D << D;
    QTest::newRow("empty file") << utf8 << "" << S << K << D << D;
    QTest::newRow("value") << utf8 << "[System]\nLastDir=/home/a\n" << S << K << D << "/home/a";
    QTest::newRow("names in other letter case") << utf8 << "[sYsTeM]\nLASTDIR=/a\n" << S << K << D << "/a";
    QTest::newRow("blanks in the header") << utf8 << "  [ System ]  \nLastDir=/a\n" << S << K << D << "/a";
    QTest::newRow("blanks around name and value") << utf8 << "[System]\n \t LastDir \t= \t/a b \t\n"
                                                  << S << K << D << "/a b";
    // A key that is there but has no value counts as found: the result is the empty string and not
    // the default.
    QTest::newRow("empty value") << utf8 << "[System]\nLastDir=\n" << S << K << D << "";
    QTest::newRow("blank value") << utf8 << "[System]\nLastDir=   \n" << S << K << D << "";
    QTest::newRow("missing key") << utf8 << "[System]\nOther=/a\n" << S << K << D << D;
    QTest::newRow("key in another section") << utf8 << "[System]\n[Other]\nLastDir=/a\n" << S << K << D << D;
    QTest::newRow("key before any section") << utf8 << "LastDir=/a\n[System]\n" << S << K << D << D;
    QTest::newRow("first of two keys") << utf8 << "[System]\nLastDir=/a\nLastDir=/b\n" << S << K << D << "/a";
    // The search stays in the first section of that name. The key in the second one is not found,
    // so the default is expected.
    QTest::newRow("first of two sections") << utf8 << "[System]\nA=1\n[System]\nLastDir=/b\n" << S << K << D << D;
    QTest::newRow("comment is no key") << utf8 << "[System]\n;LastDir=/a\n" << S << K << D << D;
    QTest::newRow("line without equals sign is no key") << utf8 << "[System]\nLastDir\n" << S << K << D << D;
    QTest::newRow("equals sign in the value") << utf8 << "[System]\nLastDir=a=b\n" << S << K << D << "a=b";
    // One matching pair of quotes around the value is removed, after the blanks outside it. The
    // rows that follow mark the limits: blanks inside the quotes stay, a second pair stays, and
    // quotes that differ, stand alone or do not enclose the whole value are ordinary characters.
    QTest::newRow("double quotes") << utf8 << "[System]\nLastDir=\"/a b\"\n" << S << K << D << "/a b";
    QTest::newRow("single quotes") << utf8 << "[System]\nLastDir='/a b'\n" << S << K << D << "/a b";
    QTest::newRow("blanks inside quotes kept") << utf8 << "[System]\nLastDir=\" /a \"\n" << S << K << D << " /a ";
    QTest::newRow("one pair of quotes removed") << utf8 << "[System]\nLastDir=\"\"a\"\"\n" << S << K << D << "\"a\"";
    QTest::newRow("unmatched quotes kept") << utf8 << "[System]\nLastDir=\"/a'\n" << S << K << D << "\"/a'";
    QTest::newRow("lone quote kept") << utf8 << "[System]\nLastDir=\"\n" << S << K << D << "\"";
    QTest::newRow("quotes inside kept") << utf8 << "[System]\nLastDir=a\"b\"\n" << S << K << D << "a\"b\"";
    QTest::newRow("CRLF line ends") << utf8 << "[System]\r\nLastDir=/a\r\n" << S << K << D << "/a";
    QTest::newRow("no line end at the end") << utf8 << "[System]\nLastDir=/a" << S << K << D << "/a";
    // A header that lacks its closing bracket still opens the section, with the rest of the line
    // as its name.
    QTest::newRow("header without bracket") << utf8 << "[System\nLastDir=/a\n" << S << K << D << "/a";
    // Values are limited to 2047 characters. The 3000 characters here lose their end, the next row
    // shows that exactly 2047 survive, and the one after it that the limit holds for the default
    // too.
    QTest::newRow("value cut to 2047") << utf8 << "[System]\nLastDir=" + longValue + "\n"
                                       << S << K << D << longValue.left(2047);
    QTest::newRow("2047 characters kept") << utf8 << "[System]\nLastDir=" + longValue.left(2047) + "\n"
                                          << S << K << D << longValue.left(2047);
    QTest::newRow("default cut to 2047") << utf8 << "" << S << K << longValue << longValue.left(2047);
    // The default is trimmed at its end but not at its start, so the leading blank is still there
    // in the expected text.
    QTest::newRow("trailing blanks of the default dropped") << utf8 << "" << S << K << " /d \t "
                                                            << " /d";
    QTest::newRow("Cyrillic in UTF-8") << utf8 << "[System]\nLastDir=/дом/Выписки\n" << S << K << D << "/дом/Выписки";
    QTest::newRow("UTF-8 with byte-order mark") << Storage::Utf8Bom << "[System]\nLastDir=/дом\n"
                                                << S << K << D << "/дом";
    QTest::newRow("UTF-16 LE") << Storage::Utf16Le << "[System]\r\nLastDir=/дом\r\n" << S << K << D << "/дом";
    QTest::newRow("UTF-16 BE") << Storage::Utf16Be << "[System]\r\nLastDir=/дом\r\n" << S << K << D << "/дом";
    // Section and key differ from the file in letter case, which must be ignored for Cyrillic as
    // well as for Latin letters.
    QTest::newRow("UTF-16 LE Cyrillic names") << Storage::Utf16Le << "[Раздел]\r\nКлюч=значение\r\n"
                                              << "раздел"
                                              << "КЛЮЧ" << D << "значение";
}

void TestPrivateProfile::readString()
{
    QFETCH(Storage, storage);
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(QString, expected);

    const QString file = path(QStringLiteral("Norvalis.ini"));
    // For Missing nothing is written, so readString meets a path that does not exist.
    if (storage != Storage::Missing)
        writeFile(file, stored(text, storage));

    QCOMPARE(PrivateProfile::readString(file, section, key, defaultValue), expected);
}

// The last column is the whole file as it should be after the write, in the same storage as
// before. Lines the write has no business with are therefore part of the expectation.
void TestPrivateProfile::writeString_data()
{
    QTest::addColumn<Storage>("storage");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");

    const Storage utf8 = Storage::Utf8;
    const QString S = QStringLiteral("System");
    const QString K = QStringLiteral("LastDir");

    QTest::newRow("new file") << Storage::Missing << "" << S << K << "/a"
                              << "[System]\nLastDir=/a\n";
    QTest::newRow("empty file") << utf8 << "" << S << K << "/a"
                                << "[System]\nLastDir=/a\n";
    QTest::newRow("empty value written") << Storage::Missing << "" << S << K << ""
                                         << "[System]\nLastDir=\n";
    QTest::newRow("replace in place, other lines untouched")
        << utf8 << "; settings\n\n[System]\nA=1\nLastDir=/old\n; note\nB = 2\n\n[Next]\nLastDir=/n\n"
        << S << K << "/new"
        << "; settings\n\n[System]\nA=1\nLastDir=/new\n; note\nB = 2\n\n[Next]\nLastDir=/n\n";
    // Names are matched without regard to case, but the spelling in the file wins: LASTDIR stays
    // LASTDIR and gets the new value.
    QTest::newRow("replace keeps the letter case in the file") << utf8 << "[system]\nLASTDIR=/old\n"
                                                               << S << K << "/new"
                                                               << "[system]\nLASTDIR=/new\n";
    // The changed line is written anew as name, equals sign and value, so its blanks are lost.
    // Blanks on other lines stay, as "B = 2" in the replace row above shows.
    QTest::newRow("replace drops blanks around the equals sign") << utf8 << "[System]\n  LastDir = /old  \n"
                                                                 << S << K << "/new"
                                                                 << "[System]\nLastDir=/new\n";
    QTest::newRow("replace with empty value") << utf8 << "[System]\nLastDir=/old\n"
                                              << S << K << ""
                                              << "[System]\nLastDir=\n";
    QTest::newRow("replace the first of two keys") << utf8 << "[System]\nLastDir=/a\nLastDir=/b\n"
                                                   << S << K << "/c"
                                                   << "[System]\nLastDir=/c\nLastDir=/b\n";
    // A new key goes right after the last key of its section and not at the section's end. The
    // comment and the blank line before the next header thus stay next to that header.
    QTest::newRow("append after the section's last key") << utf8 << "[System]\nA=1\n; about Next\n\n[Next]\nB=2\n"
                                                         << S << K << "/a"
                                                         << "[System]\nA=1\nLastDir=/a\n; about Next\n\n[Next]\nB=2\n";
    QTest::newRow("append to an empty section") << utf8 << "[System]\n[Next]\n"
                                                << S << K << "/a"
                                                << "[System]\nLastDir=/a\n[Next]\n";
    QTest::newRow("append to the last section") << utf8 << "[Other]\nx=1\n[system]\nA=1\n"
                                                << S << K << "/a"
                                                << "[Other]\nx=1\n[system]\nA=1\nLastDir=/a\n";
    QTest::newRow("append to the first of two sections") << utf8 << "[System]\nA=1\n[Other]\n[System]\nB=2\n"
                                                         << S << K << "/a"
                                                         << "[System]\nA=1\nLastDir=/a\n[Other]\n[System]\nB=2\n";
    // Neither a comment nor a line without an equals sign counts as a key. The section is
    // therefore treated as having none, and the new line goes directly under the header.
    QTest::newRow("comment and odd line are no keys") << utf8 << "[System]\n;LastDir=/c\nLastDir\n"
                                                      << S << K << "/a"
                                                      << "[System]\nLastDir=/a\n;LastDir=/c\nLastDir\n";
    QTest::newRow("append section at the end") << utf8 << "; top\n[Other]\nk=v\n\n"
                                               << S << K << "/a"
                                               << "; top\n[Other]\nk=v\n\n[System]\nLastDir=/a\n";
    // The last line has no line end, so one is added before the new header; without it the header
    // would be glued to "k=v".
    QTest::newRow("append after a last line without line end") << utf8 << "[Other]\nk=v" << S << K << "/a"
                                                               << "[Other]\nk=v\n[System]\nLastDir=/a\n";
    QTest::newRow("key to a last line without line end") << utf8 << "[System]\nA=1" << S << K << "/a"
                                                         << "[System]\nA=1\nLastDir=/a\n";
    QTest::newRow("CRLF file gets CRLF lines") << utf8 << "[Other]\r\nk=v\r\n"
                                               << S << K << "/a"
                                               << "[Other]\r\nk=v\r\n[System]\r\nLastDir=/a\r\n";
    // A replaced line keeps its own line end, here CR LF, although its neighbours end in a bare
    // LF.
    QTest::newRow("mixed line ends kept") << utf8 << "[System]\r\nA=1\nLastDir=/old\r\nB=2\n"
                                          << S << K << "/new"
                                          << "[System]\r\nA=1\nLastDir=/new\r\nB=2\n";
    // U+FEFF is a byte-order mark only at the very start of a file. Further in it is plain content
    // and has to survive.
    QTest::newRow("byte-order mark inside the file kept") << utf8 << "[Other]\n\uFEFF;x" << S << K << "/a"
                                                          << "[Other]\n\uFEFF;x\n[System]\nLastDir=/a\n";
    // The value stops at the first line break and the rest is dropped. A value can therefore not
    // bring lines or section headers of its own into the file.
    QTest::newRow("value ends at a line break") << Storage::Missing << "" << S << K << "/a\n[Evil]\nx=1"
                                                << "[System]\nLastDir=/a\n";
    QTest::newRow("Cyrillic value in UTF-8") << Storage::Missing << "" << S << K << "/дом/Выписки"
                                             << "[System]\nLastDir=/дом/Выписки\n";
    QTest::newRow("UTF-8 byte-order mark kept") << Storage::Utf8Bom << "[System]\nLastDir=/old\n"
                                                << S << K << "/дом"
                                                << "[System]\nLastDir=/дом\n";
    QTest::newRow("UTF-16 LE kept") << Storage::Utf16Le << "[Other]\r\nk=v\r\n"
                                    << S << K << "/дом"
                                    << "[Other]\r\nk=v\r\n[System]\r\nLastDir=/дом\r\n";
    // The file consists of nothing but its byte-order mark. That is enough to keep it UTF-16, and
    // with no line end to follow the new lines get a bare LF.
    QTest::newRow("UTF-16 LE empty file") << Storage::Utf16Le << "" << S << K << "/a"
                                          << "[System]\nLastDir=/a\n";
    QTest::newRow("UTF-16 BE kept") << Storage::Utf16Be << "[System]\r\nLastDir=/old\r\n"
                                    << S << K << "/дом"
                                    << "[System]\r\nLastDir=/дом\r\n";
}

void TestPrivateProfile::writeString()
{
    QFETCH(Storage, storage);
    QFETCH(QString, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, after);

    const QString file = path(QStringLiteral("Norvalis.ini"));
    if (storage != Storage::Missing)
        writeFile(file, stored(before, storage));

    PrivateProfile::writeString(file, section, key, value);

    // Comparing bytes against the expected text in the same storage also proves that the encoding
    // and the byte-order mark were kept.
    QCOMPARE(FixtureFiles::readIfAny(file), stored(after, storage));
    // Nothing left beside the file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Norvalis.ini")});
}

void TestPrivateProfile::writeKeepsBytesOfOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray privet("\xCF\xF0\xE8\xE2\xE5\xF2"); // "Привет" in code page 1251
    // The head ends right after "LastDir=" and the tail starts with that line's end, so the test
    // can put the old and the new value between them. Both contain zero bytes and bytes that are
    // not valid UTF-8. The FF FE in the middle must not be taken for a byte-order mark, since it
    // is not at the start of the file.
    const QByteArray binaryHead = bytesOf("\x80\x81 not UTF-8\r\n[Bin]\nk=\xFF\xFE\x00\x01\n[System]\nLastDir=");
    const QByteArray binaryTail = bytesOf("\n\x00\x00\x00 binary\xC3");

    // The last line lacks a line end and a section has to follow it. It gets CR LF like the rest
    // of the file, and the cp1251 bytes before it stay as they are.
    QTest::newRow("cp1251 last line, section added after it")
        << "[Other]\r\nname=" + privet << "[Other]\r\nname=" + privet + "\r\n[System]\r\nLastDir=/new\r\n";
    QTest::newRow("Latin-1 last line, key added after it")
        << QByteArray("[System]\nname=Caf\xE9") << QByteArray("[System]\nname=Caf\xE9\nLastDir=/new\n");
    QTest::newRow("cut UTF-8 sequence ends the file")
        << QByteArray("[Other]\nk=\xD0") << QByteArray("[Other]\nk=\xD0\n[System]\nLastDir=/new\n");
    // A carriage return alone does not end a line here, it belongs to the last line's content. A
    // line feed is added after it, and the new lines end in a bare LF like the first line of the
    // file.
    QTest::newRow("carriage return without line feed ends the file")
        << QByteArray("[Other]\nk=\xE9\r") << QByteArray("[Other]\nk=\xE9\r\n[System]\nLastDir=/new\n");
    // Nothing is added after the last line here, so it must stay without a line end, even though
    // the write changes the line before it.
    QTest::newRow("CR LF, key replaced before a last line without line end")
        << "[System]\r\nLastDir=/old\r\nnote=" + privet << "[System]\r\nLastDir=/new\r\nnote=" + privet;
    QTest::newRow("key replaced on a last line without line end") << "[System]\nname=" + privet + "\nLastDir=/old"
                                                                  << "[System]\nname=" + privet + "\nLastDir=/new";
    QTest::newRow("binary lines around the key")
        << binaryHead + "/old" + binaryTail << binaryHead + "/new" + binaryTail;
    // A high surrogate without its partner is not valid text, and converting the line to UTF-8 and
    // back would not return the same bytes. The line still has to come out unchanged when a
    // section is added after it.
    QTest::newRow("UTF-16 LE with mark, lone surrogate on a last line without line end")
        << stored(QStringLiteral("[Other]\r\nk=") + QChar(0xD800), Storage::Utf16Le)
        << stored(QStringLiteral("[Other]\r\nk=") + QChar(0xD800) + QStringLiteral("\r\n[System]\r\nLastDir=/new\r\n"),
                  Storage::Utf16Le);
}

// Lines that a write does not change keep their bytes, whatever their code
// page; a last line without a line end gets one only when a line follows it.
void TestPrivateProfile::writeKeepsBytesOfOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QString file = path(QStringLiteral("Norvalis.ini"));
    writeFile(file, before);

    PrivateProfile::writeString(file, QStringLiteral("System"), QStringLiteral("LastDir"), QStringLiteral("/new"));

    QCOMPARE(FixtureFiles::readIfAny(file), after);
    // The bytes alone do not show that the key can still be found among such lines, so it is read
    // back as well.
    QCOMPARE(PrivateProfile::readString(file, QStringLiteral("System"), QStringLiteral("LastDir"), QString()),
             QStringLiteral("/new"));
}

void TestPrivateProfile::sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("usable");

    // The limit itself is still allowed; one byte more is not.
    QTest::newRow("at the limit") << PrivateProfile::kFileSizeLimit << true;
    QTest::newRow("one byte over") << PrivateProfile::kFileSizeLimit + 1 << false;
    QTest::newRow("50 MB") << qint64(50) * 1024 * 1024 << false;
}

// A file over the limit is no settings file: reading gives the default, and a
// write says why it refuses and leaves the file exactly as it was.
void TestPrivateProfile::sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, usable);
    const QString file = path(QStringLiteral("Norvalis.ini"));
    const QByteArray head("[System]\nLastDir=/old\n");
    {
        // The block closes the file before it is looked at, so the size and time recorded below
        // are final. Growing the file by resize avoids building its content in memory, which
        // matters for the 50 MB row.
        QFile output(file);
        QVERIFY(output.open(QIODevice::WriteOnly));
        QCOMPARE(output.write(head), head.size());
        QVERIFY(output.resize(size)); // the rest reads as zero bytes
    }
    struct stat before;
    QVERIFY(::stat(QFile::encodeName(file).constData(), &before) == 0);

    QCOMPARE(PrivateProfile::readString(file, QStringLiteral("System"), QStringLiteral("LastDir"),
                                        QStringLiteral("/default")),
             usable ? QStringLiteral("/old") : QStringLiteral("/default"));
    const QString message = writeError(file, QStringLiteral("/new"));

    // This holds for both outcomes: a refused write changes nothing, and a successful one replaces
    // "/old" by "/new", which has the same length.
    QCOMPARE(QFileInfo(file).size(), size);
    if (usable) {
        QCOMPARE(message, QString());
        QCOMPARE(PrivateProfile::readString(file, QStringLiteral("System"), QStringLiteral("LastDir"), QString()),
                 QStringLiteral("/new"));
        return;
    }
    QVERIFY2(message.startsWith(QStringLiteral("Файл настроек ") + file + QStringLiteral(" не записан: его размер")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("удалите или переименуйте его")), qPrintable(message));
    struct stat after;
    QVERIFY(::stat(QFile::encodeName(file).constData(), &after) == 0);
    // The same inode shows that no new file was renamed over the old one, and the same
    // modification time, down to the nanosecond, that the old one was not written in place.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QFile input(file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    QCOMPARE(input.read(head.size()), head);
    // A refused write must not leave a temporary file in the folder either.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Norvalis.ini")});
}

// Each row places one candidate file and says whether a write of the settings should delete it.
// The kind column tells how writeRemovesStaleTemporaries makes the candidate; apart from "fresh",
// candidates are dated back far enough to count as stale, so that a surviving one was spared for
// some other reason than its age.
void TestPrivateProfile::writeRemovesStaleTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");

    QTest::newRow("stale temporary") << "Norvalis.ini.AbCdEf"
                                     << "file" << true;
    QTest::newRow("stale temporary in lower case") << "Norvalis.ini.qwerty"
                                                   << "file" << true;
    // The settings path is a link here and the real file lies in another folder. Its temporaries
    // are expected beside the real file, so that is where the cleanup has to look.
    QTest::newRow("beside the target of a link") << "target/real.ini.XyZabc"
                                                 << "file" << true;
    QTest::newRow("temporary of a write under way") << "Norvalis.ini.AbCdEf"
                                                    << "fresh" << false;
    // The name must be the settings file's name, a dot and exactly six letters. This row and the
    // four after it each break one part of that rule.
    QTest::newRow("five letters") << "Norvalis.ini.AbCdE"
                                  << "file" << false;
    QTest::newRow("seven letters") << "Norvalis.ini.AbCdEfG"
                                   << "file" << false;
    QTest::newRow("a digit") << "Norvalis.ini.AbCd3f"
                             << "file" << false;
    QTest::newRow("another file's") << "Other.ini.AbCdEf"
                                    << "file" << false;
    QTest::newRow("no dot") << "Norvalis.iniAbCdEf"
                            << "file" << false;
    // From here on the name fits but the file itself does not: the cleanup may take only a plain
    // file that has a single link and belongs to the user who writes.
    QTest::newRow("folder") << "Norvalis.ini.AbCdEf"
                            << "folder" << false;
    QTest::newRow("link") << "Norvalis.ini.AbCdEf"
                          << "link" << false;
    QTest::newRow("file with a second link") << "Norvalis.ini.AbCdEf"
                                             << "hard link" << false;
    QTest::newRow("another user's") << "Norvalis.ini.AbCdEf"
                                    << "other user" << false;
}

// A write killed between naming its temporary file and renaming it leaves
// that file behind; the next write removes it, and nothing else.
void TestPrivateProfile::writeRemovesStaleTemporaries()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    // Only the superuser may give a file away, so this row is skipped otherwise, before anything
    // is set up.
    if (kind == u"other user" && ::geteuid() != 0)
        QSKIP("Giving a file to another user needs the superuser");

    QString file = path(QStringLiteral("Norvalis.ini"));
    const QByteArray settings("[System]\nLastDir=/old\n");
    // The link takes the usual name of the settings file. The write below goes through it, while
    // the candidate lies next to its target.
    if (name.startsWith(u"target/")) {
        QVERIFY(QDir().mkdir(path(QStringLiteral("target"))));
        writeFile(path(QStringLiteral("target/real.ini")), settings);
        QVERIFY(QFile::link(path(QStringLiteral("target/real.ini")), file));
    } else {
        writeFile(file, settings);
    }
    const QString candidate = path(name);
    const QString other = path(QStringLiteral("old.ini"));
    if (kind == u"folder") {
        QVERIFY(QDir().mkdir(candidate));
    } else if (kind == u"link" || kind == u"hard link") {
        // The link and the hard link both lead to old.ini. Its content is compared at the end, to
        // show that the cleanup did not reach through them.
        writeFile(other, settings);
        QVERIFY(kind == u"link"
                    ? QFile::link(other, candidate)
                    : ::link(QFile::encodeName(other).constData(), QFile::encodeName(candidate).constData()) == 0);
    } else {
        writeFile(candidate, settings);
    }
    if (kind == u"other user")
        QVERIFY(::chown(QFile::encodeName(candidate).constData(), 65534, 65534) == 0);
    // The dating comes after the candidate is created and filled, since writing would set the time
    // to now again. Going 60 seconds beyond the stale age keeps the result clear of the boundary.
    if (kind != u"fresh") {
        timespec times[2];
        times[0].tv_sec = ::time(nullptr) - PrivateProfile::kStaleTemporaryAge - 60;
        times[0].tv_nsec = 0;
        times[1] = times[0];
        // AT_SYMLINK_NOFOLLOW dates the link itself; without it the time of old.ini would change
        // and the link would still look fresh.
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(candidate).constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
    }

    PrivateProfile::writeString(file, QStringLiteral("System"), QStringLiteral("LastDir"), QStringLiteral("/new"));

    struct stat status;
    // lstat looks at the entry itself and does not follow a link, so it fails exactly when the
    // name is gone from the folder.
    QCOMPARE(::lstat(QFile::encodeName(candidate).constData(), &status) != 0, removed);
    if (kind == u"link" || kind == u"hard link")
        QCOMPARE(FixtureFiles::readIfAny(other), settings);
    QCOMPARE(PrivateProfile::readString(file, QStringLiteral("System"), QStringLiteral("LastDir"), QString()),
             QStringLiteral("/new"));
}

void TestPrivateProfile::writeThroughLinkReplacesTarget()
{
    const QString target = path(QStringLiteral("real.ini"));
    const QString link = path(QStringLiteral("Norvalis.ini"));
    writeFile(target, "[System]\nLastDir=/old\n");
    QVERIFY(QFile::link(target, link));

    PrivateProfile::writeString(link, QStringLiteral("System"), QStringLiteral("LastDir"), QStringLiteral("/new"));

    // A rename onto the given path would put a plain file where the link was and leave the target
    // with the old value. The link must remain and the target must hold the new content.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(FixtureFiles::readIfAny(target), QByteArray("[System]\nLastDir=/new\n"));
}

void TestPrivateProfile::writeKeepsPermissions()
{
    const QString file = path(QStringLiteral("Norvalis.ini"));
    writeFile(file, "[System]\nLastDir=/old\n");
    // This is mode 0640. On Unix, Qt reports the rights of the current user in the User flags
    // besides those of the owner, so both are listed for the comparison at the end to match. The
    // group's read right would be lost if the file that replaces the old one did not take over its
    // mode.
    const auto permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(file, permissions));

    PrivateProfile::writeString(file, QStringLiteral("System"), QStringLiteral("LastDir"), QStringLiteral("/new"));

    QCOMPARE(QFile::permissions(file), permissions);
}

void TestPrivateProfile::writeFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("setup");

    QTest::newRow("read-only file") << "Norvalis.ini"
                                    << "read-only";
    QTest::newRow("file without permissions") << "Norvalis.ini"
                                              << "no permissions";
    QTest::newRow("missing folder") << "missing/Norvalis.ini"
                                    << "";
    QTest::newRow("folder in place of the file") << "Norvalis.ini"
                                                 << "folder";
    QTest::newRow("pipe in place of the file") << "Norvalis.ini"
                                               << "pipe";
}

void TestPrivateProfile::writeFailure()
{
    QFETCH(QString, name);
    QFETCH(QString, setup);

    const QString file = path(name);
    const QByteArray before("[System]\nLastDir=/old\n");
    if (setup == u"read-only" || setup == u"no permissions") {
        writeFile(file, before);
        // The folder remains writable, and a rename over a read-only file succeeds there. The
        // write can therefore fail as expected only if it heeds the rights of the file itself.
        QVERIFY(::chmod(QFile::encodeName(file), setup == u"read-only" ? 0444 : 0) == 0);
    } else if (setup == u"folder") {
        QVERIFY(QDir().mkdir(file));
    } else if (setup == u"pipe") {
        // Opening a pipe normally waits for someone at its other end. A write that opened it
        // without looking first would hang the test instead of failing it.
        QVERIFY(::mkfifo(QFile::encodeName(file), 0644) == 0);
    }

    // A relative name is reported with its full path.
    const QString current = QDir::currentPath();
    // The name is relative, so the temporary folder has to be the current one during the call. The
    // old folder is restored before the first check, because a failed check leaves the function at
    // once and later tests would then run in a folder that gets deleted.
    QDir::setCurrent(m_dir->path());
    const QString message = writeError(name, QStringLiteral("/new"));
    QDir::setCurrent(current);

    QCOMPARE(message, QStringLiteral("Unable to write to ") + file);
    // Only the two permission rows have content to compare. Their mode is opened up again first,
    // since a file with mode 0 could not be read back.
    if (!setup.isEmpty() && setup != u"folder" && setup != u"pipe") {
        ::chmod(QFile::encodeName(file), 0644);
        QCOMPARE(FixtureFiles::readIfAny(file), before);
    }
    // A write does not create the folder its file should be in.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing"))));
}

// None of these states is an error for the reader. Each has to give the default, unlike the writes
// above, which report what went wrong.
void TestPrivateProfile::readOfUnusableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("setup");

    QTest::newRow("missing folder") << "missing/Norvalis.ini"
                                    << "";
    QTest::newRow("folder in place of the file") << "Norvalis.ini"
                                                 << "folder";
    QTest::newRow("pipe in place of the file") << "Norvalis.ini"
                                               << "pipe";
    QTest::newRow("link without target") << "Norvalis.ini"
                                         << "dead link";
    QTest::newRow("binary file") << "Norvalis.ini"
                                 << "binary";
    QTest::newRow("file too large") << "Norvalis.ini"
                                    << "large";
}

void TestPrivateProfile::readOfUnusableFile()
{
    QFETCH(QString, name);
    QFETCH(QString, setup);

    const QString file = path(name);
    if (setup == u"folder") {
        QVERIFY(QDir().mkdir(file));
    } else if (setup == u"pipe") {
        QVERIFY(::mkfifo(QFile::encodeName(file), 0644) == 0);
    } else if (setup == u"dead link") {
        QVERIFY(QFile::link(path(QStringLiteral("gone.ini")), file));
    } else if (setup == u"binary") {
        QByteArray bytes;
        // Because 7919 is odd, 256 steps in a row give every byte value exactly once, and 4096
        // steps do so 16 times. The content is the same in every run and starts with 0, 239, 222,
        // so not with a byte-order mark.
        for (int i = 0; i < 4096; ++i)
            bytes.append(char((i * 7919) % 256));
        writeFile(file, bytes);
    } else if (setup == u"large") {
        QFile large(file);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // The key is there and in order, so getting the default shows that the size alone rules
        // the file out.
        QVERIFY(large.write("[System]\nLastDir=/a\n") > 0);
        QVERIFY(large.resize(PrivateProfile::kFileSizeLimit + 1));
    }

    QCOMPARE(PrivateProfile::readString(file, QStringLiteral("System"), QStringLiteral("LastDir"),
                                        QStringLiteral("/default")),
             QStringLiteral("/default"));
}

// These tests use only files and strings, so an application object without a GUI is enough and
// they run without a display.
QTEST_GUILESS_MAIN(TestPrivateProfile)
#include "tst_privateprofile.moc"
