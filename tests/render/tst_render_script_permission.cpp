// Which pages may run their stylesheet's scripts: those whose every part is
// the code of a trusted host, fetched over https or copied into the
// stylesheet folder; a stylesheet from anywhere else keeps them off.
#include "FixtureFiles.h"
#include "engine/render/ExtractRenderer.h"
#include "engine/render/ExtractTemplates.h"
#include "engine/render/ScriptPermission.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// A listed name covers its subdomains but not its parent, so portal.rosreestr.ru does not let in
// rosreestr.ru.
const QStringList registryHosts{QStringLiteral("portal.rosreestr.ru"), QStringLiteral("rosreestr.gov.ru")};

// A stylesheet that imports and includes parts; each part's href given.
QByteArray stylesheet(const QByteArray &import, const QByteArray &include, const QByteArray &body)
{
    // XSLT wants imports before all other children of the stylesheet element, so the import is
    // added first. An empty href leaves its element out.
    QByteArray text = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
    if (!import.isEmpty())
        text += "<xsl:import href=\"" + import + "\"/>";
    if (!include.isEmpty())
        text += "<xsl:include href=\"" + include + "\"/>";
    return text + "<xsl:output method=\"html\" encoding=\"utf-8\"/>" + body + "</xsl:stylesheet>";
}

// A part is one named template that prints its own name, so the finished page shows which parts
// were compiled in.
QByteArray part(const QByteArray &name)
{
    return stylesheet({}, {}, "<xsl:template name=\"" + name + "\"><p>" + name + "</p></xsl:template>");
}

} // namespace

class ScriptPermissionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void partsDecide_data();
    void partsDecide();
    void hostsFromSetting_data();
    void hostsFromSetting();
    void renderedPageTellsWhetherItsScriptsRun_data();
    void renderedPageTellsWhetherItsScriptsRun();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // Parts are judged by encoded address, so local files are given as file URLs, with any .. left
    // in the path.
    QByteArray fileAddress(const QString &relative) const { return QUrl::fromLocalFile(path(relative)).toEncoded(); }

    QTemporaryDir m_dir;
};

void ScriptPermissionTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The content is a mere x because the place of a file decides, not what it holds. The files
    // exist on disk so that links and parent steps can be followed to a real target.
    FixtureFiles::write(path(QStringLiteral("stylesheets/portal.rosreestr.ru/xsl/common.xsl")), "x");
    FixtureFiles::write(path(QStringLiteral("stylesheets/example.org/common.xsl")), "x");
    FixtureFiles::write(path(QStringLiteral("stylesheets/common.xsl")), "x");
    FixtureFiles::write(path(QStringLiteral("templates/KPT.xsl")), "x");
    FixtureFiles::write(path(QStringLiteral("delivery/view.xsl")), "x");
    // A link in the site's folder to a file that came with the data.
    QVERIFY(QFile::link(path(QStringLiteral("delivery/view.xsl")),
                        path(QStringLiteral("stylesheets/portal.rosreestr.ru/xsl/linked.xsl"))));
}

void ScriptPermissionTest::partsDecide_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<QString>("reason"); // empty: the scripts run

    // The site's address and the path of its copy show the folder rule: below the stylesheet
    // folder, the first level is named after the host.
    const QByteArray site = "https://portal.rosreestr.ru/xsl/GKN/KPT/10/common.xsl";
    const QByteArray copy = fileAddress(QStringLiteral("stylesheets/portal.rosreestr.ru/xsl/common.xsl"));
    // The reasons are pieces of the Russian refusal text. These three say that the host is not in
    // the list of trusted sites, that the file is not in a trusted site's folder, and that it came
    // along with the extract.
    const QString unlisted = QStringLiteral("которого нет в списке доверенных сайтов");
    const QString notSiteFolder = QStringLiteral("не в папке доверенного сайта");
    const QString delivered = QStringLiteral("пришла вместе с выпиской");
    QTest::newRow("trusted host") << QList<QByteArray>{site} << "";
    QTest::newRow("every part trusted") << QList<QByteArray>{site, copy} << "";
    // The host ends in .rosreestr.gov.ru, the second listed name with a dot before it.
    QTest::newRow("subdomain of a trusted host")
        << QList<QByteArray>{"https://portal.rosreestr.gov.ru/xsl/common.xsl"} << "";
    QTest::newRow("host in capitals") << QList<QByteArray>{"https://PORTAL.Rosreestr.RU/xsl/common.xsl"} << "";
    // The listed name stands in the middle of this host, which really belongs to example.org. A
    // search for the name anywhere in the host would let it through.
    QTest::newRow("a name that only ends like a trusted one")
        << QList<QByteArray>{"https://evilportal.rosreestr.ru.example.org/xsl/common.xsl"} << unlisted;
    QTest::newRow("a parent of a trusted host") << QList<QByteArray>{"https://rosreestr.ru/xsl/common.xsl"} << unlisted;
    // The host is listed, so it is the scheme alone that refuses it.
    QTest::newRow("trusted host over http")
        << QList<QByteArray>{"http://portal.rosreestr.ru/xsl/common.xsl"} << QStringLiteral("без шифрования (http)");
    // One part from an unlisted host is enough to refuse the whole page, whatever the others are.
    QTest::newRow("one part from elsewhere") << QList<QByteArray>{site, "https://example.org/xsl/part.xsl"} << unlisted;
    QTest::newRow("copy of a trusted host's file") << QList<QByteArray>{copy} << "";
    QTest::newRow("copy of another host's file")
        << QList<QByteArray>{fileAddress(QStringLiteral("stylesheets/example.org/common.xsl"))} << notSiteFolder;
    // There is no host folder above this file, so nothing ties it to a site.
    QTest::newRow("file at the top of the stylesheet folder")
        << QList<QByteArray>{fileAddress(QStringLiteral("stylesheets/common.xsl"))} << notSiteFolder;
    // The address begins with the trusted site's folder, so comparing beginnings would accept it.
    // Once the .. is followed it lies in example.org.
    QTest::newRow("a way out of the site's folder")
        << QList<QByteArray>{fileAddress(QStringLiteral("stylesheets/portal.rosreestr.ru/../example.org/common.xsl"))}
        << notSiteFolder;
    // The link is judged by its target, which lies in the delivery folder, and so gets that
    // folder's reason.
    QTest::newRow("a link in the site's folder to a delivered file")
        << QList<QByteArray>{fileAddress(QStringLiteral("stylesheets/portal.rosreestr.ru/xsl/linked.xsl"))}
        << delivered;
    QTest::newRow("delivered with the data")
        << QList<QByteArray>{fileAddress(QStringLiteral("delivery/view.xsl"))} << delivered;
    QTest::newRow("trusted main, delivered part")
        << QList<QByteArray>{site, fileAddress(QStringLiteral("delivery/view.xsl"))} << delivered;
    QTest::newRow("the user's template") << QList<QByteArray>{fileAddress(QStringLiteral("templates/KPT.xsl"))}
                                         << QStringLiteral("шаблонов пользователя");
    QTest::newRow("built-in template") << QList<QByteArray>{ExtractTemplates::builtInAddress(QStringLiteral("x.xsl"))}
                                       << QStringLiteral("встроенным шаблоном");
    // A part whose origin is unknown refuses the page even beside a trusted one.
    QTest::newRow("a part without an address") << QList<QByteArray>{site, QByteArray()} << QStringLiteral("неизвестно");
    // A check that no part is untrusted would hold for an empty list, so this case has to be
    // refused on its own.
    QTest::newRow("no parts") << QList<QByteArray>() << QStringLiteral("неизвестно");
}

void ScriptPermissionTest::partsDecide()
{
    QFETCH(QList<QByteArray>, parts);
    QFETCH(QString, reason);
    // Only the stylesheet and template folders are named to the object. The delivery folder lies
    // outside both, which is what makes its files count as delivered.
    const ScriptPermission permission(registryHosts, path(QStringLiteral("stylesheets")),
                                      path(QStringLiteral("templates")));
    const QString refusal = permission.refusal(parts);
    // The two methods must agree: scripts are allowed exactly in the rows without a reason.
    QCOMPARE(permission.allows(parts), reason.isEmpty());
    // An empty reason is contained in any text, so the allowed rows are decided by the comparison
    // above.
    QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

void ScriptPermissionTest::hostsFromSetting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("hosts");

    // Commas, semicolons, spaces and tabs all separate names. The names come out in lower case and
    // in the order given.
    QTest::newRow("commas, semicolons, blanks")
        << "portal.rosreestr.ru, Rosreestr.gov.ru;rosreestr.ru\t127.0.0.1"
        << QStringList{QStringLiteral("portal.rosreestr.ru"), QStringLiteral("rosreestr.gov.ru"),
                       QStringLiteral("rosreestr.ru"), QStringLiteral("127.0.0.1")};
    // Without its final dot the first name equals the second, and a repeated name is kept once.
    QTest::newRow("trailing dot, twice") << "rosreestr.ru. rosreestr.ru" << QStringList{QStringLiteral("rosreestr.ru")};
    // International names are stored in the ASCII form that hosts take in encoded URLs, so that
    // the two can be compared.
    QTest::newRow("international name") << "росреестр.рф" << QStringList{QStringLiteral("xn--e1aazhbcddj.xn--p1ai")};
    // Separators alone give an empty list, not a list with an empty name in it.
    QTest::newRow("empty") << " , " << QStringList();
}

void ScriptPermissionTest::hostsFromSetting()
{
    QFETCH(QString, value);
    QFETCH(QStringList, hosts);
    QCOMPARE(ScriptPermission::hostsFrom(value), hosts);
}

void ScriptPermissionTest::renderedPageTellsWhetherItsScriptsRun_data()
{
    QTest::addColumn<QString>("folder");           // where the stylesheet set lies, under the test's folder
    QTest::addColumn<QByteArray>("href");          // empty: the main part's file
    QTest::addColumn<QByteArray>("nestedInclude"); // what the imported part includes
    QTest::addColumn<QString>("reason");

    const QByteArray site = "https://portal.rosreestr.ru/xsl/GKN/KPT/10/common.xsl";
    const QString copy = QStringLiteral("stylesheets/portal.rosreestr.ru/xsl/GKN/KPT/10");
    // The href is the web address, but the page must show the paragraphs written by this test, so
    // the parts have to come from the copy on disk. The nested href is relative and stays within
    // that copy.
    QTest::newRow("the registry's copy, every part") << copy << site << QByteArray("nested.xsl") << "";
    // A copy named by its file may read its own site, over plain http too.
    QTest::newRow("the registry's copy with a part over http")
        << copy << QByteArray() << QByteArray("http://portal.rosreestr.ru/xsl/GKN/KPT/10/nested.xsl")
        << "без шифрования (http)";
    // The same files lie outside the stylesheet folder here, so they count as delivered although
    // their content is the same.
    QTest::newRow("the same set beside the extract")
        << "beside" << QByteArray("common.xsl") << QByteArray("nested.xsl") << "пришла вместе с выпиской";
}

// The renderer judges every part the compiled stylesheet holds: the main
// one, its import, its include and the import's own include.
void ScriptPermissionTest::renderedPageTellsWhetherItsScriptsRun()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, href);
    QFETCH(QByteArray, nestedInclude);
    QFETCH(QString, reason);
    // The rows share one temporary folder, so each gets a subfolder named after its tag, with
    // dashes for blanks. Its cache and stylesheets are then its own, and nothing kept from one row
    // can serve another.
    const QString set = path(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    const QString parts = set + QLatin1Char('/') + folder;
    // The main part calls a template from its include and one that is reached only through the
    // import, so both chains must load for the page to come out whole.
    FixtureFiles::write(parts + QStringLiteral("/common.xsl"),
                        stylesheet("imported.xsl", "included.xsl",
                                   "<xsl:template match=\"/\"><html><body><xsl:call-template name=\"included\"/>"
                                   "<xsl:call-template name=\"nested\"/><script>draw()</script></body></html>"
                                   "</xsl:template>"));
    // This part has no template of its own; it only leads on to the nested one.
    FixtureFiles::write(parts + QStringLiteral("/imported.xsl"), stylesheet({}, nestedInclude, {}));
    FixtureFiles::write(parts + QStringLiteral("/included.xsl"), part("included"));
    FixtureFiles::write(parts + QStringLiteral("/nested.xsl"), part("nested"));
    // Worked out here because the file's place depends on the row's folder, which the data
    // function does not know.
    if (href.isEmpty())
        href = QUrl::fromLocalFile(parts + QStringLiteral("/common.xsl")).toEncoded();
    // The extract lies in the same folder as the parts, so the relative href common.xsl finds the
    // main one.
    const QString extract =
        FixtureFiles::write(parts + QStringLiteral("/plan.xml"),
                            "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"" + href + "\"?><KPT/>");
    RenderSettings settings;
    settings.cacheDir = set + QStringLiteral("/cache");
    settings.stylesheetDir = set + QStringLiteral("/stylesheets");
    settings.scriptHosts = registryHosts;

    const RenderedPage page = ExtractRenderer(settings).render(extract);
    QCOMPARE(page.kind, RenderedPage::Kind::Transformed);
    // Shows that both the included and the nested part were compiled in, so the verdict below is
    // about the full set and not about a page that lost one.
    QVERIFY2(page.html.contains("<p>included</p>") && page.html.contains("<p>nested</p>"), page.html.constData());
    QCOMPARE(page.runsScripts, reason.isEmpty());
    // The page carries the reason for refused scripts, so the row over http must name the nested
    // part's missing encryption although the main part is a trusted copy.
    QVERIFY2(page.scriptsOffReason.contains(reason), qPrintable(page.scriptsOffReason));
}

QTEST_GUILESS_MAIN(ScriptPermissionTest)
#include "tst_render_script_permission.moc"
