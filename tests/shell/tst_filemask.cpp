/*
 * Checks how a file mask is read, how a file name is turned into a mask entry that fits just that
 * name, and how names are sorted for display. The matching table feeds one mask and one name at a
 * time to FileMask. The escaping tests go the other way: they build masks from names with
 * escapeName or exactName, then try the names and near misses against them. Everything works on
 * strings, so no files are created.
 */
#include "core/FileMask.h"
#include "ui/shell/NaturalOrder.h"

#include <QTest>

#include <algorithm>

class FileMaskTest : public QObject
{
    Q_OBJECT
private slots:
    void matching_data();
    void matching();
    void escapedNameMatchesOnlyItself_data();
    void escapedNameMatchesOnlyItself();
    void joinedEscapedNamesMatchEachAndNothingElse();
    void exactNamesKeepLetterCase();
    void naturalOrder();
};

void FileMaskTest::matching_data()
{
    // Backslashes are doubled by C++ in the rows below: "a\\;b.xml" is the mask a\;b.xml.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("xml") << "*.xml"
                         << "a.xml" << true;
    // Letter case is ignored on both sides, so capitals may stand in the mask, the name or both.
    QTest::newRow("xml capitals") << "*.xml"
                                  << "A.XML" << true;
    QTest::newRow("xml mixed case") << "*.XmL"
                                    << "a.xMl" << true;
    // The star may stand for nothing at all, which leaves .xml to match itself.
    QTest::newRow("xml dot only") << "*.xml"
                                  << ".xml" << true;
    // A mask has to cover the whole name: the x left over at the end makes this fail.
    QTest::newRow("xml longer extension") << "*.xml"
                                          << "a.xmlx" << false;
    QTest::newRow("xml further extension") << "*.xml"
                                           << "a.xml.bak" << false;
    QTest::newRow("xml without dot") << "*.xml"
                                     << "axml" << false;
    QTest::newRow("dot is literal") << "a.xml"
                                    << "aXxml" << false;

    // Ignoring case has to work beyond ASCII, or Cyrillic names would match only as typed.
    QTest::newRow("cyrillic case") << "выписка*.xml"
                                   << "ВЫПИСКА 1.XML" << true;
    QTest::newRow("cyrillic yo case") << "ё.xml"
                                      << "Ё.XML" << true;
    // The two letters differ by more than case, so ignoring case must not merge them.
    QTest::newRow("cyrillic yo is not ye") << "е.xml"
                                           << "ё.xml" << false;

    QTest::newRow("? one character") << "?.xml"
                                     << "a.xml" << true;
    QTest::newRow("? not two") << "?.xml"
                               << "ab.xml" << false;
    QTest::newRow("? not none") << "?.xml"
                                << ".xml" << false;
    QTest::newRow("? at the end, cyrillic") << "a?"
                                            << "aя" << true;
    // This character takes two UTF-16 units in a QString. The question mark has to consume both,
    // and so the next row, with two question marks, must fail.
    QTest::newRow("? is one code point") << "?" << QString::fromUtf8("😀") << true;
    QTest::newRow("?? is two code points") << "??" << QString::fromUtf8("😀") << false;
    // The star takes the x and the question mark takes the whole pair.
    QTest::newRow("*? after a pair") << "*?" << QString::fromUtf8("x😀") << true;

    QTest::newRow("* leading") << "*a"
                               << "ba" << true;
    QTest::newRow("* leading, wrong end") << "*a"
                                          << "ab" << false;
    QTest::newRow("* trailing, empty run") << "a*"
                                           << "a" << true;
    QTest::newRow("* alone") << "*"
                             << "anything.txt" << true;
    // The first star takes XX and the second takes Y.
    QTest::newRow("* in the middle") << "a*b*c"
                                     << "aXXbYc" << true;
    QTest::newRow("* empty runs") << "a*b*c"
                                  << "abc" << true;
    // After a, the first b is the last character, so nothing is left for c.
    QTest::newRow("* order kept") << "a*b*c"
                                  << "acb" << false;
    // With an empty star, a fits the first a but b meets the second a. The match succeeds only if
    // the star is then tried again with one a inside it.
    QTest::newRow("* backtracks") << "*ab"
                                  << "aab" << true;
    QTest::newRow("* around") << "*x*"
                              << "x" << true;

    QTest::newRow("entries, second") << "a.xml;b.xml"
                                     << "B.XML" << true;
    QTest::newRow("entries, none") << "a.xml;b.xml"
                                   << "c.xml" << false;
    // The empty entry after the separator must not spoil the entry before it.
    QTest::newRow("entries, trailing separator") << "a.xml;"
                                                 << "a.xml" << true;
    // An unescaped separator always splits, so a name containing one fits neither a.xml nor b.xml.
    // Such names need escapeName.
    QTest::newRow("entries, prefix is no match") << "a.xml;b.xml"
                                                 << "a.xml;b.xml" << false;
    QTest::newRow("search result, no file") << "her-na-vorotnik.ololo"
                                            << "a.xml" << false;
    // An empty mask lets nothing through; it does not mean all files.
    QTest::newRow("empty mask") << ""
                                << "a.xml" << false;

    // Spaces belong to the entry and are not trimmed, since a file name may begin or end with one.
    QTest::newRow("leading space kept") << " a.xml"
                                        << "a.xml" << false;
    QTest::newRow("leading space matches") << " a.xml"
                                           << " a.xml" << true;
    QTest::newRow("trailing space kept") << "a.xml ;b"
                                         << "a.xml" << false;
    QTest::newRow("inner space") << "a b.xml"
                                 << "A B.xml" << true;
    QTest::newRow("quotes kept") << "\"a.xml\""
                                 << "a.xml" << false;

    // As a character class this would match a.xml, so brackets must be taken as plain characters.
    QTest::newRow("brackets literal") << "[ab].xml"
                                      << "a.xml" << false;
    QTest::newRow("brackets match") << "[ab].xml"
                                    << "[AB].xml" << true;
    QTest::newRow("regex characters") << "a+b(1)^$.xml"
                                      << "a+b(1)^$.xml" << true;

    QTest::newRow("escaped separator") << "a\\;b.xml"
                                       << "a;b.xml" << true;
    // The escape has to be seen before the mask is split, so that the entry stays whole and
    // neither part of it matches alone.
    QTest::newRow("escaped separator, not split") << "a\\;b.xml"
                                                  << "a" << false;
    QTest::newRow("escaped star") << "\\*.xml"
                                  << "*.xml" << true;
    QTest::newRow("escaped star, literal") << "\\*.xml"
                                           << "a.xml" << false;
    QTest::newRow("escaped question mark") << "\\?.xml"
                                           << "?.xml" << true;
    QTest::newRow("escaped question mark, literal") << "\\?.xml"
                                                    << "a.xml" << false;
    QTest::newRow("escaped backslash") << "a\\\\b"
                                       << "a\\b" << true;
    // Escapes are read from left to right: the two backslashes form one literal backslash, which
    // leaves the star free to take bc.
    QTest::newRow("escaped backslash then star") << "a\\\\*"
                                                 << "a\\bc" << true;
    // A backslash escapes only characters with a meaning in masks. Before a plain letter, or at
    // the end as in the next row, it stands for itself.
    QTest::newRow("backslash before a letter") << "a\\b"
                                               << "a\\b" << true;
    QTest::newRow("backslash at the end") << "a\\"
                                          << "a\\" << true;
}

void FileMaskTest::matching()
{
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(FileMask(mask).matches(name), matches);
}

void FileMaskTest::escapedNameMatchesOnlyItself_data()
{
    QTest::addColumn<QString>("name");
    // Names that a faulty escaping would let through, such as the halves of a split name or what a
    // live wildcard would accept.
    QTest::addColumn<QStringList>("others");

    QTest::newRow("separator") << "x;y.xml" << QStringList{"x", "y.xml", "x;y.xmlz"};
    QTest::newRow("star") << "*.xml" << QStringList{"a.xml", ".xml", "**.xml"};
    QTest::newRow("question mark") << "what?.xml" << QStringList{"whatX.xml", "what.xml"};
    QTest::newRow("backslash") << "back\\slash.xml" << QStringList{"backslash.xml", "back\\\\slash.xml"};
    // Used as a mask without escaping, a\;b would match a;b and not the name itself, so the
    // backslash needs escaping as well as the separator.
    QTest::newRow("backslash before separator") << "a\\;b" << QStringList{"a\\", "b", "a;b"};
    QTest::newRow("all at once") << "\\*?;.xml" << QStringList{"\\a?;.xml", "\\*x;.xml"};
    QTest::newRow("cyrillic and space") << "Выписка 1.xml" << QStringList{"Выписка 2.xml"};
}

void FileMaskTest::escapedNameMatchesOnlyItself()
{
    QFETCH(QString, name);
    QFETCH(QStringList, others);
    const FileMask mask(FileMask::escapeName(name));
    // Checked first, because a mask that matches nothing would pass the loop below.
    QVERIFY(mask.matches(name));
    for (const QString &other : others)
        QVERIFY2(!mask.matches(other), qPrintable(other));
}

void FileMaskTest::joinedEscapedNamesMatchEachAndNothingElse()
{
    // Each of the first four names carries a different special character. After joining, only the
    // separators added by join may split the mask.
    const QStringList names = {"a;b.xml", "c*.xml", "d?.xml", "e\\.xml", "f.xml"};
    QStringList entries;
    for (const QString &name : names)
        entries.append(FileMask::escapeName(name));
    const FileMask mask(entries.join(QLatin1Char(';')));
    for (const QString &name : names)
        QVERIFY2(mask.matches(name), qPrintable(name));
    // a and b.xml would match if the first name were split, c1.xml and dd.xml if a wildcard stayed
    // live, e.xml if the backslash were dropped.
    for (const char *other : {"a", "b.xml", "c1.xml", "dd.xml", "e.xml", "g.xml"})
        QVERIFY2(!mask.matches(QString::fromUtf8(other)), other);
}

void FileMaskTest::exactNamesKeepLetterCase()
{
    const QStringList names = {"Дом.xml", "a;B*.xml", "c\\d.XML"};
    // Ordinary entries stand before and after the exact ones to show that minding letter case is a
    // property of one entry, not of the whole mask.
    QStringList entries{QStringLiteral("*.txt")};
    for (const QString &name : names)
        entries.append(FileMask::exactName(name));
    entries.append(QStringLiteral("plain.xml"));
    const FileMask mask(entries.join(QLatin1Char(';')));
    for (const QString &name : names)
        QVERIFY2(mask.matches(name), qPrintable(name));
    // Besides case, this tries a live star with a;Bx.xml and a doubled backslash with the last
    // name: an exact entry has no wildcards.
    for (const char *other : {"дом.xml", "ДОМ.xml", "a;b*.xml", "a;Bx.xml", "c\\d.xml", "c\\\\d.XML"})
        QVERIFY2(!mask.matches(QString::fromUtf8(other)), other);
    // The entries around the exact ones work as before.
    QVERIFY(mask.matches(QStringLiteral("notes.TXT")));
    QVERIFY(mask.matches(QStringLiteral("PLAIN.xml")));
    // A file whose own name starts with "\=" is matched by its escaped entry.
    QVERIFY(FileMask(FileMask::escapeName(QStringLiteral("\\=x.xml"))).matches(QStringLiteral("\\=x.xml")));
}

void FileMaskTest::naturalOrder()
{
    QStringList names = {"file10.xml", "file2.xml", "File1.xml", "file02.xml", "b.xml", "A.xml", "a.xml"};
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return NaturalOrder::lessThan(a, b); });
    // Digits compare as numbers, so file2 comes before file10, where plain text order would put it
    // after. Case does not part File1 from the other files. Names equal in that sense still need a
    // fixed order, as std::sort does not keep the input order of equals: A before a, file02 before
    // file2.
    const QStringList expected = {"A.xml", "a.xml", "b.xml", "File1.xml", "file02.xml", "file2.xml", "file10.xml"};
    QCOMPARE(names, expected);
}

QTEST_MAIN(FileMaskTest)
#include "tst_filemask.moc"
