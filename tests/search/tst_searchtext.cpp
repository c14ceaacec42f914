/*
 * Checks how the search reads the text of an extract: letter case, line ends, Ctrl-Z, byte-order
 * marks, broken UTF-8 and phrases that fall across two reads. Table rows go through found, which
 * writes the bytes to a folder and runs ExtractSearch on it. For random and real data the expected
 * answer comes from a second, simpler reading in anyLineHolds, which decodes line by line with Qt.
 * A change to the reading rules therefore has to be made in linesOf and lowerCased as well as in
 * the search, or the two will disagree.
 */
#include "FolderFixture.h"

#include "engine/archive/ZipXmlReader.h"
#include "engine/search/ExtractSearch.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTest>

namespace {

const QString kFound = QStringLiteral("extract.xml");

// Searches a folder holding one extract with these bytes; true when it is found.
bool found(const QByteArray &bytes, const QString &text, qsizetype readSize = 0)
{
    FolderFixture folder;
    folder.make(kFound, bytes);
    // The folder has this one file, so the mask is either exactly its name or something else. A
    // read size of 0 leaves the search at its own default.
    ExtractSearch search(text);
    if (readSize > 0)
        search.setReadSize(readSize);
    return search.run(folder.path()) == kFound;
}

QString lowerCased(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower)
        c = c.unicode() == 0x0130 ? QChar(u'i') : (c.isSurrogate() ? c : QChar(QChar::toLower(c.unicode())));
    return lower;
}

// The lines of a file as the search reads them, decoded by Qt: CRs dropped,
// cut at Ctrl-Z, split at LF, a leading byte-order mark kept.
QStringList linesOf(QByteArray bytes)
{
    // The cut comes first, so nothing after the first Ctrl-Z counts, not even on later lines. CRs
    // are dropped from the bytes before decoding, because one may stand between the two bytes of a
    // letter; removed later, it would already have broken that letter.
    const qsizetype end = bytes.indexOf('\x1A');
    if (end >= 0)
        bytes.truncate(end);
    bytes.replace("\r", "");
    QStringList lines;
    for (const QByteArray &line : bytes.split('\n')) {
        QString text = QString::fromUtf8(line);
        // fromUtf8 swallows a mark at the start of what it is given, and here it is given one line
        // at a time, so the mark is put back for any line that starts with one.
        if (line.startsWith("\xEF\xBB\xBF"))
            text.prepend(QChar(0xFEFF));
        lines.append(lowerCased(text));
    }
    return lines;
}

bool anyLineHolds(const QByteArray &bytes, const QString &text)
{
    // The phrase is trimmed and lowered just as the lines are, so both sides compare in the same
    // form. Lines hold no LF, so a phrase with a line break inside it is never found.
    const QString phrase = lowerCased(ExtractSearch::trimmed(text));
    for (const QString &line : linesOf(bytes)) {
        if (line.contains(phrase))
            return true;
    }
    return false;
}

} // namespace

// The first three tests with tables state the rules row by row; the last two compare the search
// with anyLineHolds on data whose answer is not written down.
class SearchTextTest : public QObject
{
    Q_OBJECT
private slots:
    void matching_data();
    void matching();
    void acrossReadChunks_data();
    void acrossReadChunks();
    void crowdedPlaces_data();
    void crowdedPlaces();
    void agreesWithLineByLineReading();
    void realExtracts();
};

void SearchTextTest::matching_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    const QByteArray cadastral = "<Note>Кадастровый номер 21:02:010107:1</Note>\n";
    QTest::newRow("plain") << cadastral << "кадастровый" << true;
    QTest::newRow("trimmed, tab and spaces") << cadastral << " \tкадастровый номер  " << true;
    QTest::newRow("inner spaces, same run") << QByteArray("улица  Ленина") << "улица  ленина" << true;
    QTest::newRow("inner spaces, other run") << QByteArray("улица Ленина") << "улица  ленина" << false;
    QTest::newRow("capitals in the text typed") << cadastral << "КАДАСТРОВЫЙ НОМЕР" << true;
    QTest::newRow("capitals in the file") << QByteArray("КАДАСТРОВЫЙ НОМЕР") << "кадастровый номер" << true;
    QTest::newRow("mixed case both") << QByteArray("кАдАсТрОвЫй") << "КаДаСтРоВыЙ" << true;
    QTest::newRow("latin case") << QByteArray("<CadastralNumber>") << "cadastralNUMBER" << true;
    // Lowering turns Ё into ё but does not merge ё with е, so the two rows after this one expect
    // no match in either direction.
    QTest::newRow("Ё finds ё") << QByteArray("деревня ёлкино") << "ЁЛКИНО" << true;
    QTest::newRow("ё does not find е") << QByteArray("деревня Елкино") << "ёлкино" << false;
    QTest::newRow("е does not find ё") << QByteArray("деревня Ёлкино") << "елкино" << false;
    // The literal is split because a hex escape takes in every hex digit that follows: the a and d
    // of the next letters would otherwise become part of the last byte.
    QTest::newRow("Kelvin sign lowers to k") << QByteArray("\xE2\x84\xAA"
                                                           "adastr")
                                             << "kadastr" << true;
    QTest::newRow("I with dot lowers to i") << QByteArray("\xC4\xB0stanbul") << "istanbul" << true;
    QTest::newRow("capital sharp s lowers to ß") << QByteArray("STRA\xE1\xBA\x9E"
                                                               "E")
                                                 << "straße" << true;
    QTest::newRow("character beyond 16 bits") << QByteArray("\xF0\x9F\x8F\xA0 Дом") << "\U0001F3E0 дом" << true;
    QTest::newRow("digits and colons") << cadastral << "02:010107" << true;
    QTest::newRow("at the end, no line end") << QByteArray("<a/>\nномер") << "номер" << true;
    QTest::newRow("no match") << cadastral << "кадастровая" << false;
    QTest::newRow("empty file") << QByteArray() << "кадастровый" << false;

    QTest::newRow("split over two lines") << QByteArray("кадастровый\nномер") << "кадастровый номер" << false;
    QTest::newRow("split over two lines, joined") << QByteArray("кадастровый\nномер") << "кадастровыйномер" << false;
    QTest::newRow("split over CR LF lines") << QByteArray("кадастровый\r\nномер") << "кадастровыйномер" << false;
    QTest::newRow("CR LF line ends") << QByteArray("<a>\r\nКадастровый номер\r\n</a>\r\n") << "кадастровый номер"
                                     << true;
    QTest::newRow("CR-only line ends join the lines") << QByteArray("первая\rвторая") << "перваявторая" << true;
    QTest::newRow("CR-only line ends are no space") << QByteArray("первая\rвторая") << "первая вторая" << false;
    // The two bytes D0 B4 form one letter, with a CR between them. It reads as that letter only if
    // the CR is dropped before the bytes are decoded.
    QTest::newRow("CR inside a letter's bytes") << QByteArray("ка\xD0\r\xB4"
                                                              "астровый")
                                                << "кадастровый" << true;
    // Both CRs vanish but the LF still ends the line, so the words on its two sides do not join.
    QTest::newRow("CR CR LF") << QByteArray("номер\r\r\nкадастровый") << "номеркадастровый" << false;

    QTest::newRow("byte-order mark, match on the first line")
        << QByteArray("\xEF\xBB\xBFКадастровый номер\n<a/>") << "кадастровый" << true;
    // Built by hand: QString::fromUtf8 would drop a mark at the start.
    const QString mark(1, QChar(0xFEFF));
    const QByteArray declaration = "<?xml version=\"1.0\"?>";
    QTest::newRow("byte-order mark is part of the first line")
        << "\xEF\xBB\xBF" + declaration << mark + "<?xml" << true;
    QTest::newRow("byte-order mark is one character") << "\xEF\xBB\xBF" + declaration << mark + mark + "<?xml" << false;
    QTest::newRow("no byte-order mark, none found") << declaration << mark + "<?xml" << false;

    QTest::newRow("text after Ctrl-Z") << QByteArray("<a/>\x1A"
                                                     "Кадастровый")
                                       << "кадастровый" << false;
    QTest::newRow("text after Ctrl-Z, next line") << QByteArray("<a/>\x1A\nКадастровый") << "кадастровый" << false;
    QTest::newRow("text before Ctrl-Z") << QByteArray("Кадастровый\x1A<a/>") << "кадастровый" << true;
    QTest::newRow("Ctrl-Z inside the phrase") << QByteArray("Када\x1Aстровый") << "кадастровый" << false;

    // "Кадастровый номер" in windows-1251.
    const QByteArray cp1251 = "\xCA\xE0\xE4\xE0\xF1\xF2\xF0\xEE\xE2\xFB\xE9 \xED\xEE\xEC\xE5\xF0";
    const QByteArray declared = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Cadastral>";
    // The declared encoding is not followed: the bytes are read as UTF-8 whatever the header says.
    // Russian words in such a file are therefore not found, while ASCII text is, and each high
    // byte reads as one U+FFFD.
    QTest::newRow("windows-1251, Russian not found") << declared + cp1251 << "кадастровый" << false;
    QTest::newRow("windows-1251, Latin found") << declared + cp1251 << "windows-1251" << true;
    QTest::newRow("windows-1251, a byte per U+FFFD") << declared + cp1251 << "\uFFFD\uFFFD\uFFFD \uFFFD" << true;

    QTest::newRow("invalid UTF-8 next to the phrase") << QByteArray("\xFF\xFE"
                                                                    "Кадастровый\xC0\xC1\n")
                                                      << "кадастровый" << true;
    QTest::newRow("invalid UTF-8 inside the phrase") << QByteArray("Када\xFF"
                                                                   "стровый")
                                                     << "кадастровый" << false;
    QTest::newRow("invalid byte reads as U+FFFD") << QByteArray("Када\xFF"
                                                                "стровый")
                                                  << "када\uFFFDстровый" << true;
    QTest::newRow("U+FFFD written out") << QByteArray("Када\xEF\xBF\xBD"
                                                      "стровый")
                                        << "када\uFFFDстровый" << true;
    // E0 A0 begins a three-byte character whose third byte is missing. Both bytes count
    // separately, giving two U+FFFD, so a phrase with two matches and the next row's phrase with
    // one does not.
    QTest::newRow("truncated sequence, one U+FFFD a byte") << QByteArray("ab\xE0\xA0"
                                                                         "cd")
                                                           << "b\uFFFD\uFFFDc" << true;
    QTest::newRow("truncated sequence is not one U+FFFD") << QByteArray("ab\xE0\xA0"
                                                                        "cd")
                                                          << "b\uFFFDc" << false;
    QTest::newRow("encoded surrogate is three bytes") << QByteArray("a\xED\xA0\x80z") << "a\uFFFD\uFFFD\uFFFDz" << true;
    QTest::newRow("only U+FFFD") << QByteArray("ab\xFF\xFE\xFD"
                                               "cd")
                                 << "\uFFFD\uFFFD\uFFFD" << true;
    QTest::newRow("only U+FFFD, too few") << QByteArray("a\xFF\xFE"
                                                        "b\xFD")
                                          << "\uFFFD\uFFFD\uFFFD" << false;
    // The four bytes F0 9F 98 80 decode to the pair D83D DE00. A phrase may begin with the second
    // half of a pair or, in the next row, end with the first half, and it still matches, because
    // the comparison goes by 16-bit units and not by whole characters.
    QTest::newRow("half a pair at the start")
        << QByteArray("\xF0\x9F\x98\x80\xFF\xFF") << QStringView(u"\xDE00\xFFFD\xFFFD").toString() << true;
    QTest::newRow("half a pair at the end")
        << QByteArray("\xFF\xFF\xF0\x9F\x98\x80") << QStringView(u"\xFFFD\xFFFD\xD83D").toString() << true;
    // In the file D83D is followed by DE00, never directly by b, so half a pair in the middle of a
    // phrase cannot match.
    QTest::newRow("half a pair inside") << QByteArray("a\xF0\x9F\x98\x80"
                                                      "b")
                                        << QStringView(u"a\xD83D"
                                                       "b")
                                               .toString()
                                        << false;
    // The lengths are given explicitly because the data holds zero bytes, at which a QByteArray
    // made from a bare literal would end.
    QTest::newRow("binary data around the phrase")
        << QByteArray("\x00\x01\x02\xFF\x80", 5) + "Кадастровый" + QByteArray("\x00\x9F", 2) << "кадастровый" << true;
    // An empty phrase is found in any file that has at least one line. A lone CR is enough to make
    // a line, though it is dropped from the text; an empty file, or one with Ctrl-Z as its first
    // byte, has none.
    QTest::newRow("empty text, a file with a line") << QByteArray("\r") << "  " << true;
    QTest::newRow("empty text, an empty file") << QByteArray() << "" << false;
    QTest::newRow("empty text, a file cut at once") << QByteArray("\x1A<a/>") << "" << false;
    QTest::newRow("line break in the phrase") << QByteArray("abc\ndef") << "abc\ndef" << false;
}

void SearchTextTest::matching()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(found(bytes, text), expected);
}

void SearchTextTest::acrossReadChunks_data()
{
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("phrase");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // The rare letters of the first text come last, of the second first:
    // the bytes looked at before and after a place both count.
    const QString cadastral = QStringLiteral("кадастровый");
    const QString pike = QStringLiteral("щука кадастровая");
    QTest::newRow("one long line") << QByteArray("кадастровы ") << QByteArray() << QByteArray("Кадастровый")
                                   << cadastral << true;
    QTest::newRow("one long line, rare letters first")
        << QByteArray("щука кадастрова ") << QByteArray() << QByteArray("Щука кадастровая") << pike << true;
    QTest::newRow("short lines") << QByteArray("кадастровы\n") << QByteArray() << QByteArray("Кадастровый") << cadastral
                                 << true;
    QTest::newRow("CR LF lines") << QByteArray("щука кадастрова\r\n") << QByteArray("\r\n")
                                 << QByteArray("ЩУКА КАДАСТРОВАЯ") << pike << true;
    QTest::newRow("a lone CR inside the phrase")
        << QByteArray("ка\r") << QByteArray() << QByteArray("када\rстровый") << cadastral << true;
    QTest::newRow("a line end inside the phrase")
        << QByteArray("ка ") << QByteArray() << QByteArray("када\nстровый") << cadastral << false;
    // 39 letters and a space, against a phrase of 40 letters: each run in the filler falls one
    // short, so a search sees many promising starts before the real one.
    const QByteArray letters = QByteArray("а").repeated(39);
    QTest::newRow("places crowd") << letters + " " << QByteArray() << letters + "а" << QString::fromUtf8(letters + "а")
                                  << true;
    QTest::newRow("Ctrl-Z just before the phrase")
        << QByteArray("кадастровы ") << QByteArray("\x1A") << QByteArray("Кадастровый") << cadastral << false;
}

// The phrase at every place around the edges of the reads, which are made
// small here: every file must be found, however the reads fall.
void SearchTextTest::acrossReadChunks()
{
    QFETCH(QByteArray, filler);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, phrase);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    FolderFixture folder;
    QStringList names;
    for (qsizetype offset = 0; offset < 160; ++offset) {
        // Fills exactly offset bytes: enough whole copies, then a cut. With the 21-byte filler and
        // offset 51 that is 3 copies, 63 bytes, cut to 51: two copies plus 9 bytes, or four whole
        // letters and half of a fifth. The phrase must be found right after such a broken letter
        // too.
        QByteArray bytes = filler.repeated(offset / filler.size() + 1).left(offset);
        // Filler follows the phrase as well, so a match never coincides with the end of the file.
        bytes += before + phrase + filler.repeated(8);
        const QString name = QStringLiteral("at-%1.xml").arg(offset);
        folder.make(name, bytes);
        names.append(name);
    }
    names.sort();
    ExtractSearch search(text);
    // The sizes run from a single byte, where every two-byte letter is split between reads, to
    // 256, which is longer than the longest filler before a phrase.
    for (const qsizetype readSize : {1, 2, 3, 5, 16, 61, 256}) {
        search.setReadSize(readSize);
        const QString mask = search.run(folder.path());
        QStringList listed = mask == ExtractSearch::emptyResultMask ? QStringList() : mask.split(QLatin1Char(';'));
        listed.sort();
        // All 160 offsets must agree: either every file is listed or none is. The message names
        // the read size that failed.
        QVERIFY2(listed == (expected ? names : QStringList()), qPrintable(QString::number(readSize)));
    }
}

void SearchTextTest::crowdedPlaces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    const QByteArray a = "а";
    // Each run is 2000 letters ended by a different one, 300 times over, about 1.2 million bytes.
    // The phrase is 3000 letters, longer than any run, so almost every position looks like a start
    // and none succeeds until the next row adds a run of 3000 at the end.
    const QByteArray nearMisses = (a.repeated(2000) + "б").repeated(300);
    QTest::newRow("long phrase, a near miss everywhere") << nearMisses << QString::fromUtf8(a.repeated(3000)) << false;
    QTest::newRow("long phrase, found at the end")
        << nearMisses + a.repeated(3000) << QString::fromUtf8(a.repeated(3000)) << true;
    // The last letter of the phrase occurs nowhere in about two million bytes of the other letter,
    // so every start agrees up to the final character and then fails.
    QTest::newRow("short phrase, one letter everywhere") << a.repeated(1 << 20) << "аааааааааааааааааааю" << false;
}

// A phrase whose characters are everywhere in the text: each place looks
// like a start. The search still takes time in proportion to the bytes.
void SearchTextTest::crowdedPlaces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(found(bytes, text), expected);
}

// Random texts over a small alphabet full of near misses (cases, ё and е,
// broken sequences, CRs, marks, characters beyond 16 bits), some long enough
// to span reads, against Qt's own decoding of the lines.
void SearchTextTest::agreesWithLineByLineReading()
{
    const QList<QByteArray> pieces = {
        "a",
        "A",
        "b",
        "k",
        "K",
        "\xE2\x84\xAA",
        "i",
        "\xC4\xB0",
        "к",
        "К",
        "а",
        "А",
        "ё",
        "Ё",
        "е",
        " ",
        "  ",
        "\n",
        "\r",
        "\r\n",
        "\xFF",
        "\xD0",
        "\xE0\xA0",
        "\xEF\xBB\xBF",
        "\xF0\x9F\x98\x80",
        "\xED\xA0\x80",
        "\xEF\xBF\xBD",
        "\x80",
        "\x1A",
    };
    // The seed is fixed, so every run draws the same texts and a failing round can be repeated.
    QRandomGenerator random(20240601);
    auto text = [&](int count, int excludeFrom) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i) {
            const QByteArray &piece = pieces[random.bounded(int(pieces.size()))];
            // A Ctrl-Z that is drawn is kept once in excludeFrom times and otherwise skipped,
            // though the draw still counts. With 29 pieces and a value of 30, that is about one
            // Ctrl-Z in 870 draws, so most short texts have none.
            if (excludeFrom > 0 && piece == "\x1A" && random.bounded(excludeFrom) != 0)
                continue; // Ctrl-Z only now and then, or little text would be left
            bytes += piece;
        }
        return bytes;
    };
    for (int round = 0; round < 400; ++round) {
        // Every twentieth round draws 120000 pieces. Those rounds are even, so they use the
        // default read size, while odd rounds read a short text in steps of 1 to 40 bytes.
        const bool longText = round % 20 == 0;
        QByteArray bytes = text(longText ? 120000 : 10 + random.bounded(200), longText ? 200000 : 30);
        // Three to six pieces, decoded as a user's phrase would be, broken bytes turning into
        // U+FFFD. A Ctrl-Z that slipped through becomes an a.
        const QString phrase = QString::fromUtf8(text(3 + random.bounded(4), 1000).replace("\x1A", "a"));
        // Empty phrases are left out because the two readings differ there by design: linesOf
        // returns one empty line even for an empty file, which holds an empty phrase, while the
        // search is expected not to find it.
        if (ExtractSearch::trimmed(phrase).isEmpty())
            continue;
        const bool expected = anyLineHolds(bytes, phrase);
        const qsizetype readSize = round % 2 ? 1 + random.bounded(40) : 0;
        if (found(bytes, phrase, readSize) != expected) {
            qWarning() << "round" << round << "read size" << readSize << "phrase" << phrase << "bytes"
                       << bytes.left(400).toHex(' ');
            // Reached when the search gave the opposite of what was expected, so !expected is its
            // actual answer. The comparison is bound to fail; it reports both values and ends the
            // test.
            QCOMPARE(!expected, expected);
        }
    }
}

// Every real extract at hand, searched for words that occur in some of them.
void SearchTextTest::realExtracts()
{
    const QString root = QStringLiteral(NORVALIS_REALDATA_DIR);
    if (!QFileInfo(root).isDir())
        QSKIP("no real extracts here");
    QStringList folders;
    // Collects each folder that holds at least one .xml file directly, once, however deep it lies.
    // A folder with ZIPs alone is not visited.
    QDirIterator files(root, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString folder = QFileInfo(files.next()).path();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    QVERIFY(!folders.isEmpty());
    const QStringList texts = {"Кадастровый", "ЗЕМЕЛЬНЫЙ участок", "россия",    "ул. Советская", "encoding=",
                               "\uFEFF<?xml", "Новочебоксарск",    "</Parcel>", "Собственность", "ёмкость"};
    for (const QString &folder : folders) {
        // Hidden files are asked for explicitly, since the search finds them too and the two lists
        // would otherwise differ.
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden);
        for (const QString &text : texts) {
            QStringList expected;
            for (const QString &name : names) {
                QFile file(folder + QLatin1Char('/') + name);
                QVERIFY(file.open(QIODevice::ReadOnly));
                if (anyLineHolds(file.readAll(), text))
                    expected.append(name);
            }
            // A ZIP delivery is listed when one of its extracts holds the text.
            for (const QString &name : QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden)) {
                bool holds = false;
                // The flag is set anew for each extract, so the callback returns false on the
                // first hit to end the reading; going on would let a later extract without the
                // text clear it.
                ZipXmlReader().read(folder + QLatin1Char('/') + name, [&](const ZipXmlReader::Item &item) {
                    holds = anyLineHolds(item.data, text);
                    return !holds;
                });
                if (holds)
                    expected.append(name);
            }
            const QString mask = ExtractSearch::searchExtracts(folder, text);
            // The pieces of the mask are compared with the names as they stand, which holds for
            // names the mask writes in plain form.
            QStringList listed = mask == ExtractSearch::emptyResultMask ? QStringList() : mask.split(QLatin1Char(';'));
            listed.sort();
            expected.sort();
            // Extracts and ZIPs were gathered in two passes, so both lists are sorted before this.
            // A failure names the folder and the phrase.
            QVERIFY2(listed == expected, qPrintable(folder + QLatin1String(": ") + text));
        }
    }
}

QTEST_GUILESS_MAIN(SearchTextTest)
#include "tst_searchtext.moc"
