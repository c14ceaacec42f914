// Finding the stylesheet an extract names and where its address leads.
#include "engine/render/ResourceAddress.h"
#include "engine/render/StylesheetInstruction.h"

#include <QTest>

#include <libxml/parser.h>

// Each test slot runs once per row that its _data slot adds. The slots follow one address in
// order: the instruction's content is split into pseudo-attributes, the right instruction is
// picked from a parsed document, and its href is then resolved against the extract's path or
// refused.
class StylesheetInstructionTest : public QObject
{
    Q_OBJECT

private slots:
    void pseudoAttributes_data();
    void pseudoAttributes();
    void hrefFound_data();
    void hrefFound();
    void addressResolved_data();
    void addressResolved();
    void addressRefused_data();
    void addressRefused();
};

void StylesheetInstructionTest::pseudoAttributes_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("href");

    QTest::newRow("double quotes") << "type=\"text/xsl\" href=\"a.xsl\"" << true << "text/xsl"
                                   << "a.xsl";
    QTest::newRow("single quotes") << "type='text/xsl' href='a.xsl'" << true << "text/xsl"
                                   << "a.xsl";
    QTest::newRow("quote of the other kind inside") << "href='say \"hi\".xsl' type=\"text/xsl\"" << true << "text/xsl"
                                                    << "say \"hi\".xsl";
    QTest::newRow("spaces around =") << "  type = \"text/xsl\"\n\thref =\r\n'a.xsl'  " << true << "text/xsl"
                                     << "a.xsl";
    // Decimal and hexadecimal character references are both decoded: 1044 gives Д and x434 gives
    // д. The type is missing here, so looking it up gives an empty string.
    QTest::newRow("entities") << "href=\"a.xsl?x=1&amp;y=&#1044;&#x434;&quot;\"" << true << ""
                              << "a.xsl?x=1&y=Дд\"";
    // Content with no attributes is still well formed, so the result holds an empty set instead of
    // being absent as in the malformed rows below.
    QTest::newRow("empty") << "" << true << ""
                           << "";
    // The type's value closes only at the quote before a.xsl, which leaves a.xsl as loose text
    // with neither a space before it nor a value.
    QTest::newRow("unclosed quote") << "type=\"text/xsl href=\"a.xsl" << false << ""
                                    << "";
    QTest::newRow("no quotes") << "type=text/xsl href=a.xsl" << false << ""
                               << "";
    QTest::newRow("no value") << "type href=\"a.xsl\"" << false << ""
                              << "";
    QTest::newRow("no space between") << "type=\"text/xsl\"href=\"a.xsl\"" << false << ""
                                      << "";
    // XML predefines amp, lt, gt, quot and apos. Another name rejects the content as a whole
    // instead of being kept as it stands.
    QTest::newRow("unknown entity") << "href=\"a&nbsp;b.xsl\"" << false << ""
                                    << "";
}

void StylesheetInstructionTest::pseudoAttributes()
{
    QFETCH(QString, content);
    QFETCH(bool, valid);
    QFETCH(QString, type);
    QFETCH(QString, href);
    const auto attributes = StylesheetInstruction::parsePseudoAttributes(content);
    // Compared first because QCOMPARE leaves the function on a mismatch, so the optional is
    // dereferenced below only when it holds a value. The type and href of invalid rows are not
    // looked at.
    QCOMPARE(attributes.has_value(), valid);
    if (valid) {
        QCOMPARE(attributes->value(QStringLiteral("type")), type);
        QCOMPARE(attributes->value(QStringLiteral("href")), href);
    }
}

void StylesheetInstructionTest::hrefFound_data()
{
    // The literals in the rows are wrapped in QByteArray because a bare literal would be stored as
    // a QString and not match this column.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("href");

    const QByteArray portal = "https://portal.rosreestr.ru/xsl/EGRP/Reestr_Extract_Big/ROOM/07/Common.xsl";
    QTest::newRow("text/xsl") << "<?xml-stylesheet type=\"text/xsl\" href=\"" + portal + "\"?><KPOKS/>"
                              << QString::fromUtf8(portal);
    QTest::newRow("application/xslt+xml")
        << QByteArray("<?xml-stylesheet type=\"application/xslt+xml\" href=\"a.xsl\"?><a/>") << "a.xsl";
    // The type matches whatever its case, and the parameter after the semicolon does not count.
    QTest::newRow("type in capitals, with charset")
        << QByteArray("<?xml-stylesheet type=\"Text/XSL; charset=utf-8\" href=\"a.xsl\"?><a/>") << "a.xsl";
    // Without a type the file extension decides. The query is left out of that test but kept in
    // the result, so view.xslt?v=2 counts as .xslt and comes back whole.
    QTest::newRow("no type, .xsl") << QByteArray("<?xml-stylesheet href=\"view.xsl\"?><a/>") << "view.xsl";
    QTest::newRow("no type, .xslt with query")
        << QByteArray("<?xml-stylesheet href=\"view.xslt?v=2\"?><a/>") << "view.xslt?v=2";
    QTest::newRow("no type, .css") << QByteArray("<?xml-stylesheet href=\"view.css\"?><a/>") << "";
    QTest::newRow("CSS") << QByteArray("<?xml-stylesheet type=\"text/css\" href=\"a.css\"?><a/>") << "";
    // An instruction of another type does not end the search, nor does the comment node between
    // the two.
    QTest::newRow("CSS first, then XSLT")
        << QByteArray("<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>\n<!-- x -->\n"
                      "<?xml-stylesheet type=\"text/xsl\" href=\"b.xsl\"?><a/>")
        << "b.xsl";
    // The alternate comes first and has a fitting type, so taking the first match would wrongly
    // give print.xsl.
    QTest::newRow("alternate skipped") << QByteArray(
        "<?xml-stylesheet type=\"text/xsl\" href=\"print.xsl\" alternate=\"yes\"?>"
        "<?xml-stylesheet type=\"text/xsl\" href=\"screen.xsl\"?><a/>")
                                       << "screen.xsl";
    QTest::newRow("after the root element")
        << QByteArray("<a/><?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?>") << "";
    QTest::newRow("inside the root element")
        << QByteArray("<a><?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?></a>") << "";
    // To the XML parser an instruction's content is free text, so the document still loads. The
    // missing quotes matter only to findHref, which answers with an empty string.
    QTest::newRow("broken content") << QByteArray("<?xml-stylesheet type=\"text/xsl\" href=a.xsl?><a/>") << "";
    QTest::newRow("after a doctype") << QByteArray(
        "<!DOCTYPE a><?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?><a/>")
                                     << "a.xsl";
}

void StylesheetInstructionTest::hrefFound()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, href);
    // The name serves only as the document's base address; no such file is read. XML_PARSE_NONET
    // keeps libxml2 from going to the network.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "test.xml", nullptr, XML_PARSE_NONET);
    QVERIFY(doc);
    QCOMPARE(StylesheetInstruction::findHref(doc), href);
    xmlFreeDoc(doc);
}

void StylesheetInstructionTest::addressResolved_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QByteArray>("address");

    QTest::newRow("https") << "https://portal.rosreestr.ru/xsl/GKN/KPT/10/common.xsl"
                           << QByteArray("https://portal.rosreestr.ru/xsl/GKN/KPT/10/common.xsl");
    // A fragment points inside a document and is not part of what gets fetched.
    QTest::newRow("http, fragment dropped") << "http://example.org/a.xsl#top" << QByteArray("http://example.org/a.xsl");
    QTest::newRow("relative") << "xsl/view.xsl" << QByteArray("file:///data/extracts/xsl/view.xsl");
    // The parent step is worked out in the address itself: /data/extracts/ and ../view.xsl give
    // /data/view.xsl.
    QTest::newRow("relative, parent folder") << "../view.xsl" << QByteArray("file:///data/view.xsl");
    // Each UTF-8 byte outside ASCII is percent-encoded, so м becomes %D0%BC, and the space becomes
    // %20. The slash between folder and file stays as it is.
    QTest::newRow("relative with space and Cyrillic")
        << "мои стили/вид.xsl"
        << QByteArray("file:///data/extracts/%D0%BC%D0%BE%D0%B8%20%D1%81%D1%82%D0%B8%D0%BB%D0%B8/"
                      "%D0%B2%D0%B8%D0%B4.xsl");
    QTest::newRow("absolute path") << "/usr/share/norvalis/view.xsl"
                                   << QByteArray("file:///usr/share/norvalis/view.xsl");
    QTest::newRow("file URL") << "file:///srv/xsl/view.xsl" << QByteArray("file:///srv/xsl/view.xsl");
    QTest::newRow("surrounding spaces") << "  view.xsl \n" << QByteArray("file:///data/extracts/view.xsl");
}

void StylesheetInstructionTest::addressResolved()
{
    QFETCH(QString, href);
    QFETCH(QByteArray, address);
    QString error;
    // The extract's own name, with its space and Cyrillic letters, is dropped as the last segment
    // of the base, so only /data/extracts/ shows up in the expected addresses.
    QCOMPARE(ResourceAddress::resolve(href, QStringLiteral("/data/extracts/выписка 1.xml"), &error), address);
    QCOMPARE(error, QString());
}

void StylesheetInstructionTest::addressRefused_data()
{
    QTest::addColumn<QString>("href");
    // By the usual rules for relative addresses an empty one means the base itself, which here
    // would be the extract.
    QTest::newRow("empty") << "";
    QTest::newRow("ftp") << "ftp://example.org/a.xsl";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("data") << "data:text/xml,<a/>";
    // The scheme is an accepted one, but three slashes leave the host empty.
    QTest::newRow("no host") << "https:///a.xsl";
}

void StylesheetInstructionTest::addressRefused()
{
    QFETCH(QString, href);
    QString error;
    // A refusal has two signs that go together: an empty address and a filled error text. A
    // resolved address leaves the error empty.
    QCOMPARE(ResourceAddress::resolve(href, QStringLiteral("/data/extracts/a.xml"), &error), QByteArray());
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(StylesheetInstructionTest)
#include "tst_render_instruction.moc"
