// What the companion commands tell on standard error: a file name, from the
// disk or from inside a ZIP, reaches the terminal with its control characters
// escaped, so that it can neither drive the terminal nor forge a line.
#include "FixtureFiles.h"
#include "ToolRun.h"
#include "ZipFixture.h"
#include "tools/ToolMessages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A name that clears the screen, sets the window title, recolours (through
// the one-character C1 introducer) and returns to the line's start.
const QString kHostile = QStringLiteral("a\x1b[2J\x1b]0;t\x07\u009b31m\rb");
const QString kHostileEscaped = QStringLiteral("a\\x1b[2J\\x1b]0;t\\x07\\xc2\\x9b31m\\rb");

// The first character a terminal would act on, or -1.
qsizetype controlCharacterIn(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if ((u < 0x20 && u != u'\n') || (u >= 0x7F && u < 0xA0))
            return i;
    }
    return -1;
}

} // namespace

class ToolMessagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void escapedText_data();
    void escapedText();
    void namesReachStandardErrorEscaped_data();
    void namesReachStandardErrorEscaped();
};

void ToolMessagesTest::escapedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("keepLineBreaks");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain Russian text") << QStringLiteral("Выписка «а.xml»") << false
                                        << QStringLiteral("Выписка «а.xml»");
    QTest::newRow("escape sequences") << kHostile << false << kHostileEscaped;
    QTest::newRow("backslash, tab, delete")
        << QStringLiteral("a\\b\tc\x7f") << false << QStringLiteral("a\\\\b\\tc\\x7f");
    QTest::newRow("line break escaped") << QStringLiteral("a\nb") << false << QStringLiteral("a\\nb");
    QTest::newRow("line break kept") << QStringLiteral("a\nb\r") << true << QStringLiteral("a\nb\\r");
    QTest::newRow("the last C1 control and the first character after")
        << QStringLiteral("\u009f\u00a0") << false << QStringLiteral("\\xc2\\x9f\u00a0");
}

void ToolMessagesTest::escapedText()
{
    QFETCH(QString, text);
    QFETCH(bool, keepLineBreaks);
    QFETCH(QString, escaped);
    QCOMPARE(::escapedText(text, keepLineBreaks ? LineBreaks::Kept : LineBreaks::Escaped), escaped);
}

void ToolMessagesTest::namesReachStandardErrorEscaped_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments"); // NAME: the hostile name; DIR: the work folder
    QTest::addColumn<int>("status");
    QTest::newRow("norvalis-render, an extract not found") << "norvalis-render" << QStringList{"DIR/NAME.xml"} << 1;
    QTest::newRow("norvalis-render, an entry of a ZIP")
        << "norvalis-render" << QStringList{"--output-dir", "DIR/out", "DIR/delivery.zip"} << 1;
    QTest::newRow("norvalis-render, an unknown option") << "norvalis-render" << QStringList{"--NAME", "DIR/a.xml"} << 2;
    QTest::newRow("norvalis-search, a folder not found") << "norvalis-search" << QStringList{"DIR/NAME", "номер"} << 1;
    QTest::newRow("norvalis-table, a file not found")
        << "norvalis-table" << QStringList{"-o", "DIR/table.xlsx", "DIR/NAME.xml"} << 1;
    QTest::newRow("norvalis-table, an unknown option")
        << "norvalis-table" << QStringList{"-NAME", "-o", "DIR/table.xlsx", "DIR/a.xml"} << 2;
    // norvalis-verify reports each file on standard output.
    QTest::newRow("norvalis-verify, a file not found") << "norvalis-verify" << QStringList{"DIR/NAME.xml"} << 2;
}

void ToolMessagesTest::namesReachStandardErrorEscaped()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QDir dir(work.path());
    const QByteArray extract = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Extract><Name>Дом</Name></Extract>\n";
    FixtureFiles::write(dir.filePath(QStringLiteral("a.xml")), extract);
    // Refused on unpacking (it leads out of the folder), so named in a message.
    QVERIFY(ZipFixture::write(
        dir.filePath(QStringLiteral("delivery.zip")),
        {ZipFixture::file("a.xml", extract), ZipFixture::file("../" + kHostile.toUtf8() + ".xml", extract)}));
    for (const char *folder : {"config", "cache", "tmp"})
        QVERIFY(dir.mkpath(QLatin1String(folder)));
    ToolRun::Options options;
    options.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    options.environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    options.environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    arguments.replaceInStrings(QStringLiteral("NAME"), kHostile);
    arguments.replaceInStrings(QStringLiteral("DIR"), work.path());

    const ToolRun run = ToolRun::run(QStringLiteral(NORVALIS_BINARY_DIR "/") + tool, arguments, options);
    QCOMPARE(run.exitCode, status);
    const QString said = tool == QLatin1String("norvalis-verify") ? run.outText() : run.err;
    const qsizetype control = controlCharacterIn(said);
    if (control >= 0)
        QFAIL(qPrintable(QStringLiteral("a raw U+%1 at %2 in: %3")
                             .arg(int(said.at(control).unicode()), 4, 16, QLatin1Char('0'))
                             .arg(control)
                             .arg(::escapedText(said))));
    QVERIFY2(said.contains(kHostileEscaped), qPrintable(::escapedText(said)));
}

QTEST_GUILESS_MAIN(ToolMessagesTest)
#include "tst_toolmessages.moc"
