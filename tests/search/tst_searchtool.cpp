/*
 * Runs the norvalis-search program with given arguments and compares its exit code, output and
 * error text with what each case expects. The table in outcomes_data writes FOLDER where the path
 * belongs, and outcomes puts the real fixture path in its place before the run and before the
 * comparison. Two further tests run the program for its help text and for ZIP files. The thread
 * bound is checked on ExtractSearch directly, since the program's output does not show how many
 * threads it used.
 */
#include "FolderFixture.h"
#include "ToolRun.h"
#include "ZipFixture.h"
#include "engine/search/ExtractSearch.h"

#include <QTest>
#include <QThread>

#include <algorithm>

namespace {

// NORVALIS_BINARY_DIR has to be defined by the build as a string literal, because it is joined to
// the program name at compile time.
ToolRun runTool(const QStringList &arguments)
{
    return ToolRun::run(QStringLiteral(NORVALIS_BINARY_DIR "/norvalis-search"), arguments);
}

} // namespace

class SearchToolTest : public QObject
{
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void helpNamesTheOutputForms();
    void threadCountIsBounded();
    void zipDeliveriesSearched();
};

void SearchToolTest::outcomes_data()
{
    // Rows stream their values in this column order. Status 0 covers both a hit and no hit, 1 is a
    // search that failed, 2 is a wrong command line.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString plain = QStringLiteral("a;b.xml");
    // Built from a QChar because a "\0" literal would convert to an empty string and the zero byte
    // would be lost from the expected output.
    const QString zero(QChar(0));
    // The mask of "a;b.xml" is "a\;b.xml"; printed, its backslash is doubled.
    QTest::newRow("found") << plain << QStringList{"FOLDER", " Кадастровый "} << 0 << "a\\\\;b.xml\n"
                           << "";
    QTest::newRow("found, one thread") << plain << QStringList{"-j", "1", "FOLDER", "кадастровый"} << 0
                                       << "a\\\\;b.xml\n"
                                       << "";
    // No hit is still status 0: the program prints a mask that fits neither file name used here,
    // so the output can be used as a mask either way.
    QTest::newRow("nothing found") << plain << QStringList{"FOLDER", "условный"} << 0 << "her-na-vorotnik.ololo\n"
                                   << "";
    QTest::newRow("line break in a name stays on one line")
        << "a\nb.xml" << QStringList{"FOLDER", "номер"} << 0 << "a\\nb.xml\n"
        << "";
    QTest::newRow("control characters in a name")
        << "t\tr\re\x1b\x7f.xml" << QStringList{"FOLDER", "номер"} << 0 << "t\\tr\\re\\x1b\\x7f.xml\n"
        << "";
    // Escaping happens twice: the name a\b.xml becomes the mask a\\b.xml, and printing doubles
    // that to four backslashes, which take eight in a C++ literal.
    QTest::newRow("backslash in a name") << "a\\b.xml" << QStringList{"FOLDER", "номер"} << 0 << "a\\\\\\\\b.xml\n"
                                         << "";
    // With -0 the second escaping is left out: the line break comes out raw, the separator keeps
    // its single backslash, and the zero byte replaces the closing line break.
    QTest::newRow("-0: the mask as it is, ended by a zero byte")
        << "a\nb;c.xml" << QStringList{"-0", "FOLDER", "номер"} << 0 << "a\nb\\;c.xml" + zero << "";
    QTest::newRow("-0 with a thread count")
        << "a\nb.xml" << QStringList{"-j", "2", "-0", "FOLDER", "номер"} << 0 << "a\nb.xml" + zero << "";
    // Once the folder has been given, --help is searched for like other text, so the result is the
    // mask for no hit and not the help.
    QTest::newRow("a phrase like an option is a phrase")
        << plain << QStringList{"FOLDER", "--help"} << 0 << "her-na-vorotnik.ololo\n"
        << "";
    // The phrase has four characters with its spaces and two without, so the minimum of three is
    // applied after trimming.
    QTest::newRow("too short") << plain << QStringList{"FOLDER", " ка "} << 1 << ""
                               << "Введите мининум 3 символа\n";
    // The tag is also a switch: outcomes compares it to decide whether to add a broken link, so
    // both strings must change together. The readable file does contain the phrase, yet nothing is
    // printed and the status is 1.
    QTest::newRow("unreadable entry") << plain << QStringList{"FOLDER", "номер"} << 1 << ""
                                      << "The specified file was not found\n";
    QTest::newRow("no phrase") << plain << QStringList{"FOLDER"} << 2 << ""
                               << "Использование";
    QTest::newRow("bad thread count") << plain << QStringList{"-j", "none", "FOLDER", "номер"} << 2 << ""
                                      << "-j";
    QTest::newRow("unknown option") << plain << QStringList{"-x", "FOLDER", "номер"} << 2 << ""
                                    << "Использование";
    QTest::newRow("more threads than allowed")
        << plain << QStringList{"-j", "3000", "FOLDER", "кадастровый"} << 0 << "a\\\\;b.xml\n"
        << "";
    // A folder that cannot be searched is an error, not an empty result.
    QTest::newRow("no such folder") << plain << QStringList{"FOLDER/missing", "номер"} << 1 << ""
                                    << "norvalis-search: Папка «FOLDER/missing» не найдена.\n";
    QTest::newRow("a file in place of the folder") << plain << QStringList{"FOLDER/a;b.xml", "номер"} << 1 << ""
                                                   << "norvalis-search: «FOLDER/a;b.xml» — не папка.\n";
    // U+009B is a control character too. It is two bytes in UTF-8, C2 9B, and each is printed as
    // its own escape, so the message cannot steer a terminal.
    QTest::newRow("a folder named with an escape sequence")
        << plain << QStringList{QStringLiteral("FOLDER/\x1b[2J\u009b31m"), "номер"} << 1 << ""
        << "norvalis-search: Папка «FOLDER/\\x1b[2J\\xc2\\x9b31m» не найдена.\n";
}

void SearchToolTest::outcomes()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    FolderFixture folder;
    // The content decides the rows above: кадастровый and номер are found whatever their letter
    // case, условный is not.
    folder.make(name, "<Note>Кадастровый номер</Note>\n");
    if (QTest::currentDataTag() == QLatin1String("unreadable entry"))
        QVERIFY(QFile::link(folder.path(QStringLiteral("missing")), folder.path(QStringLiteral("z.xml"))));
    // Replaces inside each argument, so FOLDER/missing and FOLDER/a;b.xml become real paths as
    // well.
    arguments.replaceInStrings(QStringLiteral("FOLDER"), folder.path());
    err.replace(QStringLiteral("FOLDER"), folder.path());

    const ToolRun outcome = runTool(arguments);
    QCOMPARE(outcome.exitCode, status);
    QCOMPARE(outcome.outText(), out);
    // For status 2 the table holds just a fragment of the message, so the usage text can be
    // reworded without touching the rows.
    if (status == 2)
        QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
    else
        QCOMPARE(outcome.err, err);
}

void SearchToolTest::helpNamesTheOutputForms()
{
    const ToolRun outcome = runTool({QStringLiteral("--help")});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.err, QString());
    QVERIFY2(outcome.outText().contains(QStringLiteral("-0 ")), outcome.out.constData());
    QVERIFY2(outcome.outText().contains(QStringLiteral("«\\n»")), outcome.out.constData());
    // The help states the same bound of 4 that threadCountIsBounded checks, so a change of the
    // bound has to reach both.
    QVERIFY2(outcome.outText().contains(QStringLiteral("не больше 4 на ядро процессора")), outcome.out.constData());
}

// Threads beyond a few per core only wait on each other: -j 3000 reads with
// no more than that bound.
void SearchToolTest::threadCountIsBounded()
{
    ExtractSearch search(QStringLiteral("кадастровый"));
    search.setThreadCount(3000);
    // With 8 cores the bound is 4 * 8 = 32. The max keeps the expected value at 4 or more even if
    // the core count is reported as less than one.
    QCOMPARE(search.threadCount(), 4 * std::max(1, QThread::idealThreadCount()));
    search.setThreadCount(0);
    QCOMPARE(search.threadCount(), 1);
}

// The command reads inside ZIPs as the window's search does, the real ones too.
void SearchToolTest::zipDeliveriesSearched()
{
    FolderFixture folder;
    // Both archives hold an entry called a.xml, so just the content can tell them apart. The
    // expected output names the archive, not the entry.
    QVERIFY(ZipFixture::write(folder.path(QStringLiteral("match.zip")),
                              {ZipFixture::file("a.xml", "<Note>Кадастровый номер</Note>\n")}));
    QVERIFY(ZipFixture::write(folder.path(QStringLiteral("other.zip")),
                              {ZipFixture::file("a.xml", "<Note>Условный номер</Note>\n")}));
    const QString real =
        QStringLiteral(NORVALIS_REALDATA_DIR "/Kit-Angelov__rabbitmq_worker_xml_parser/examples/kvzu07.zip");
    // The copy fails when the sample data is absent, and the first search then runs on the two
    // written archives alone. When it succeeds, real.zip must not turn up for кадастровый either.
    const bool withReal = QFile::copy(real, folder.path(QStringLiteral("real.zip")));
    const ToolRun outcome = runTool({folder.path(), QStringLiteral("кадастровый")});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.outText(), QStringLiteral("match.zip\n"));
    // Skipping this late keeps the checks above in force on machines without the sample data.
    if (!withReal)
        QSKIP("the real extracts are not here");
    const ToolRun fromReal = runTool({folder.path(), QStringLiteral("reestr_extract_big/zu/07")});
    QCOMPARE(fromReal.exitCode, 0);
    QCOMPARE(fromReal.outText(), QStringLiteral("real.zip\n"));
}

QTEST_GUILESS_MAIN(SearchToolTest)
#include "tst_searchtool.moc"
