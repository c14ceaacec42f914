// The pieces of framed printing that need no browser: cutting a document into
// parts, the frame's sheets and the joining of parts and frames with qpdf.
#include "PdfPages.h"
#include "ui/print/PdfSheetJoiner.h"
#include "ui/print/PrintPartPlanner.h"
#include "ui/print/SheetFrameBuilder.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

using Block = PrintPartPlanner::Block;
using Part = PrintPartPlanner::Part;
// The rows of partsKeepToSectionsAndBudget_data hold whole lists of blocks and parts, and a test
// table keeps its values as QVariant, so both list types are made known to Qt's meta-type system.
// The macro has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(QList<Block>)
Q_DECLARE_METATYPE(QList<Part>)

namespace {

// A PDF of A4 pages, each showing one of texts at height y.
QByteArray pdfWithPages(const QStringList &texts, int y = 500)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    for (int page = 0; page < texts.size(); ++page) {
        // The painter starts on a page that is already open, so a new one is asked for only from
        // the second text on. Calling newPage for the first text as well would put a blank page in
        // front and shift the page counts the joining tests rely on.
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(500, y), texts[page]);
    }
    // The writer completes the PDF when painting ends, so this has to come before the buffer is
    // read; otherwise the bytes would be an unfinished file.
    painter.end();
    return buffer.data();
}

// Two table cells holding a and b come out as "a | b |", which is why expected texts below can end
// in a bar. The order of the steps matters: the style block goes first, because its rules would
// stay behind as text once its tags were gone, and closing cells become bars before the general
// tag pattern can swallow them.
QString visibleText(QString html)
{
    static const QRegularExpression style(QStringLiteral("<style>.*</style>"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    html.replace(style, QString());
    html.replace(QStringLiteral("</td>"), QStringLiteral(" | "));
    html.replace(tags, QStringLiteral(" "));
    return html.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).simplified();
}

const QPageLayout kA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                      QPageLayout::Millimeter);

SheetFrameBuilder landFrame(const QString &stamp = QString())
{
    SheetFrameBuilder frame(kA4,
                            {QStringLiteral("Земельный участок"), QStringLiteral("вид объекта недвижимости"),
                             QStringLiteral("19.10.2023г. № КУВИ-001/2023-238356975"),
                             QStringLiteral("Кадастровый номер:"), QStringLiteral("50:12:0060110:535")},
                            {QStringLiteral("Регистратор"), QStringLiteral("И. И. Иванов")}, stamp);
    // Sections of 3, 1 and 2 sheets make sheets 1 to 3, sheet 4 and sheets 5 to 6, six in all; the
    // numbers in the tests below depend on this. The false in the last entry marks the section
    // whose heading the frame has to print itself.
    frame.setSections(
        {{QStringLiteral("1"), 3, true}, {QStringLiteral("2"), 1, true}, {QStringLiteral("3.1"), 2, false}});
    return frame;
}

} // namespace

// Qt Test runs the private slots by name. A slot ending in _data is not a test but fills the table
// for the slot it is named after, so the two names must be changed together.
class SheetFrameTest : public QObject
{
    Q_OBJECT
private slots:
    void partsKeepToSectionsAndBudget_data();
    void partsKeepToSectionsAndBudget();
    void everySheetCountsItsPlace_data();
    void everySheetCountsItsPlace();
    void laterSheetsRepeatTheHeader();
    void frameMakesRoomInTheBodyMargins();
    void frameNeedsRoomForTheBody_data();
    void frameNeedsRoomForTheBody();
    void framePrintsSheetsInPieces();
    void joinedPdfKeepsOrderAndFrames();
    void joinFailsWithoutHalfADocument_data();
    void joinFailsWithoutHalfADocument();
};

// A block is written as its section, its height and whether it is a heading; a part as its
// section, first block and last block, both inclusive. Block numbers run through the whole
// document and do not restart with a new section.
void SheetFrameTest::partsKeepToSectionsAndBudget_data()
{
    QTest::addColumn<QList<Block>>("blocks");
    QTest::addColumn<double>("budget");
    QTest::addColumn<QList<Part>>("parts");

    QTest::newRow("short sections: one part each")
        << QList<Block>{{0, 10, false}, {0, 10, false}, {1, 10, false}, {2, 10, false}, {2, 10, false}} << 100.0
        << QList<Part>{{0, 0, 1}, {1, 2, 2}, {2, 3, 4}};
    // Two blocks make 80 and a third would make 120, over the budget of 100, so the cut falls
    // after every second block and the fifth is left alone.
    QTest::newRow("a long section is cut where the budget ends")
        << QList<Block>{{0, 40, false}, {0, 40, false}, {0, 40, false}, {0, 40, false}, {0, 40, false}} << 100.0
        << QList<Part>{{0, 0, 1}, {0, 2, 3}, {0, 4, 4}};
    // Blocks 0 to 2 would fit with 90, but the block after the heading brings the sum to 130. The
    // cut therefore moves back before the heading, which would otherwise close the part with
    // nothing under it.
    QTest::newRow("a heading goes with what follows it")
        << QList<Block>{{0, 40, false}, {0, 40, false}, {0, 10, true}, {0, 40, false}} << 100.0
        << QList<Part>{{0, 0, 1}, {0, 2, 3}};
    // Three headings make 90 and the text after them 120. Moving the cut back over the headings
    // would leave an empty part, so here they are allowed to end one.
    QTest::newRow("headings that start the part stay in it")
        << QList<Block>{{0, 30, true}, {0, 30, true}, {0, 30, true}, {0, 30, false}} << 100.0
        << QList<Part>{{0, 0, 2}, {0, 3, 3}};
    QTest::newRow("a block taller than the budget is a part of its own")
        << QList<Block>{{0, 10, false}, {0, 500, false}, {0, 10, false}} << 100.0
        << QList<Part>{{0, 0, 0}, {0, 1, 1}, {0, 2, 2}};
    QTest::newRow("no blocks, no parts") << QList<Block>{} << 100.0 << QList<Part>{};
}

void SheetFrameTest::partsKeepToSectionsAndBudget()
{
    QFETCH(QList<Block>, blocks);
    QFETCH(double, budget);
    QFETCH(QList<Part>, parts);
    const QList<Part> planned = PrintPartPlanner::plan(blocks, budget);
    // The plan is spelled out for the failure message; two parts of section 0 read, for instance,
    // "0:0-1 0:2-3".
    QStringList seen;
    for (const Part &part : planned)
        seen << QStringLiteral("%1:%2-%3").arg(part.section).arg(part.firstBlock).arg(part.lastBlock);
    QVERIFY2(planned == parts, qPrintable(seen.join(QLatin1Char(' '))));
}

void SheetFrameTest::everySheetCountsItsPlace_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<bool>("sectionNamed"); // the frame itself says "Раздел N"

    // Chained arg calls fill the lowest remaining number first, so the sheet within the section
    // goes into %1, the section into both places of %2 and the section's sheet count into %3.
    const QString row = QStringLiteral("Лист № %1 раздела %2 | Всего листов раздела %2: %3 | Всего разделов: 3 | "
                                       "Всего листов выписки: 6 |");
    QTest::newRow("first sheet") << 1 << row.arg(1).arg(QStringLiteral("1")).arg(3) << false;
    QTest::newRow("third sheet of section 1") << 3 << row.arg(3).arg(QStringLiteral("1")).arg(3) << false;
    QTest::newRow("section 2, one sheet") << 4 << row.arg(1).arg(QStringLiteral("2")).arg(1) << false;
    // Sheets 1 to 4 belong to the first two sections, so sheet 5 is the first of section 3.1. It
    // is the one row where the frame prints the section heading; sheet 6 does not repeat it.
    QTest::newRow("section without its own number") << 5 << row.arg(1).arg(QStringLiteral("3.1")).arg(2) << true;
    QTest::newRow("its later sheet") << 6 << row.arg(2).arg(QStringLiteral("3.1")).arg(2) << false;
}

void SheetFrameTest::everySheetCountsItsPlace()
{
    QFETCH(int, sheet);
    QFETCH(QString, counts);
    QFETCH(bool, sectionNamed);
    const SheetFrameBuilder frame = landFrame();
    QCOMPARE(frame.sheetCount(), 6);
    const QString text = visibleText(frame.html(sheet, 1));
    QVERIFY2(text.contains(QStringLiteral("Лист %1 ").arg(sheet)), qPrintable(text));
    QVERIFY2(text.contains(counts), qPrintable(text));
    // The capital letter and the trailing space keep the count cells, which use other forms of the
    // same word in lower case, from passing for the heading.
    QCOMPARE(text.contains(QStringLiteral("Раздел ")), sectionNamed);
    for (const char *closing :
         {"полное наименование должности", "подпись", "инициалы, фамилия", "М.П.", "Регистратор", "И. И. Иванов"})
        QVERIFY2(text.contains(QString::fromUtf8(closing)), closing);
}

void SheetFrameTest::laterSheetsRepeatTheHeader()
{
    const SheetFrameBuilder frame = landFrame();
    const QStringList header{QStringLiteral("Земельный участок"), QStringLiteral("вид объекта недвижимости"),
                             QStringLiteral("19.10.2023г. № КУВИ-001/2023-238356975"),
                             QStringLiteral("Кадастровый номер: 50:12:0060110:535 |")};
    for (int sheet = 1; sheet <= frame.sheetCount(); ++sheet) {
        // Sheets 1, 4 and 5 open their sections and must not carry the header lines; sheets 2, 3
        // and 6 must carry them all. The comparison with first below checks both directions at
        // once.
        const bool first = sheet == 1 || sheet == 4 || sheet == 5;
        const QString text = visibleText(frame.html(sheet, 1));
        for (const QString &line : header)
            QVERIFY2(text.contains(line) != first, qPrintable(QStringLiteral("sheet %1: %2").arg(sheet).arg(text)));
    }
}

void SheetFrameTest::frameMakesRoomInTheBodyMargins()
{
    const SheetFrameBuilder plain = landFrame();
    const SheetFrameBuilder stamped = landFrame(QStringLiteral("<div>ДОКУМЕНТ ПОДПИСАН</div>"));
    const QMarginsF user = kA4.margins(QPageLayout::Millimeter);
    const QMarginsF body = plain.bodyLayout().margins(QPageLayout::Millimeter);
    QCOMPARE(body.left(), user.left());
    QCOMPARE(body.right(), user.right());
    // The frame takes its room from the top and bottom margins of the body: over 20 mm above and
    // over 10 mm below, with over 10 mm more below once there is a stamp. The side margins stay
    // the user's.
    QVERIFY(body.top() > user.top() + 20);
    QVERIFY(body.bottom() > user.bottom() + 10);
    QVERIFY(stamped.bodyLayout().margins(QPageLayout::Millimeter).bottom() > body.bottom() + 10);
    QVERIFY(stamped.html(2, 1).contains(QStringLiteral("ДОКУМЕНТ ПОДПИСАН")));
    // The frame is laid out on the bare page without margins, at the same full size as the body's
    // page, so that the two can be laid over one another.
    QCOMPARE(plain.frameLayout().margins(QPageLayout::Millimeter), QMarginsF());
    QCOMPARE(plain.frameLayout().fullRect(QPageLayout::Millimeter), kA4.fullRect(QPageLayout::Millimeter));
}

void SheetFrameTest::frameNeedsRoomForTheBody_data()
{
    QTest::addColumn<QPageLayout>("layout");
    QTest::addColumn<bool>("fits");

    QTest::newRow("A4, 10 mm") << kA4 << true;
    QTest::newRow("A5 on its side, 12 mm") << QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                                          QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter)
                                           << true;
    // A4 is 297 mm high, so margins of 125 mm above and below leave 47 mm, which is too little for
    // the frame and a body together.
    QTest::newRow("A4, 125 mm") << QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                               QMarginsF(10, 125, 10, 125), QPageLayout::Millimeter)
                                << false;
    QTest::newRow("A6 on its side, 20 mm") << QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Landscape,
                                                          QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter)
                                           << false;
}

void SheetFrameTest::frameNeedsRoomForTheBody()
{
    QFETCH(QPageLayout, layout);
    QFETCH(bool, fits);
    // Three of the five header values are empty and there are no closing values. No sections are
    // set either: fits() has to answer from the layout and the frame's texts alone.
    const SheetFrameBuilder frame(layout, {QStringLiteral("Здание"), {}, {}, QStringLiteral("Кадастровый номер:"), {}},
                                  {}, QString());
    QCOMPARE(frame.fits(), fits);
}

void SheetFrameTest::framePrintsSheetsInPieces()
{
    const SheetFrameBuilder frame = landFrame();
    // The arguments are the first sheet and the number of sheets. Sheets 3 and 4 lie on either
    // side of a section border, so a piece may span two sections.
    const QString piece = visibleText(frame.html(3, 2));
    QVERIFY(piece.contains(QStringLiteral("Лист 3 ")));
    QVERIFY(piece.contains(QStringLiteral("Лист 4 ")));
    QVERIFY(!piece.contains(QStringLiteral("Лист 2 ")));
    QVERIFY(!piece.contains(QStringLiteral("Лист 5 ")));
    // A piece that asks for more sheets than remain ends at the last one: 100 asked for, 6
    // printed.
    QCOMPARE(frame.html(1, 100).count(QStringLiteral("class=\"sheet\"")), 6);
}

void SheetFrameTest::joinedPdfKeepsOrderAndFrames()
{
    const QList<QByteArray> parts{pdfWithPages({QStringLiteral("тело 1"), QStringLiteral("тело 2")}),
                                  pdfWithPages({QStringLiteral("тело 3")}),
                                  pdfWithPages({QStringLiteral("тело 4"), QStringLiteral("тело 5")})};
    // Frames come in pieces of their own that do not follow the parts.
    const QList<QByteArray> frames{
        pdfWithPages({QStringLiteral("рамка 1"), QStringLiteral("рамка 2"), QStringLiteral("рамка 3")}, 3000),
        pdfWithPages({QStringLiteral("рамка 4"), QStringLiteral("рамка 5")}, 3000)};
    QString error;
    QCOMPARE(PdfSheetJoiner::pageCount(parts[2], &error), 2);
    const QByteArray joined = PdfSheetJoiner::join(parts, frames, &error);
    QVERIFY2(!joined.isEmpty(), qPrintable(error));
    // Parts hold 2, 1 and 2 pages, frames 3 and 2. Page 4 thus pairs the first page of the third
    // part with the first page of the second frame piece, which works only if pages are counted
    // across pieces.
    const QStringList pages = PdfPages::texts(joined);
    QCOMPARE(pages.size(), 5);
    for (int page = 0; page < pages.size(); ++page) {
        QVERIFY2(pages[page].contains(QStringLiteral("тело %1").arg(page + 1)), qPrintable(pages[page]));
        QVERIFY2(pages[page].contains(QStringLiteral("рамка %1").arg(page + 1)), qPrintable(pages[page]));
        // One body and one frame text on a page shows that nothing was laid over it twice.
        QCOMPARE(pages[page].count(QStringLiteral("тело")), 1);
        QCOMPARE(pages[page].count(QStringLiteral("рамка")), 1);
    }
}

void SheetFrameTest::joinFailsWithoutHalfADocument_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QString>("error");

    const QByteArray twoPages = pdfWithPages({QStringLiteral("а"), QStringLiteral("б")});
    const QByteArray onePage = pdfWithPages({QStringLiteral("в")});
    // The unreadable part is reported by its place counted from 1. The frames hold four pages, but
    // the expected message is about the part, not about the page counts.
    QTest::newRow("a part that did not print")
        << QList<QByteArray>{twoPages, QByteArray("not a pdf"), onePage} << QList<QByteArray>{twoPages, twoPages}
        << QStringLiteral("часть 2 из 3 не читается");
    QTest::newRow("an empty part") << QList<QByteArray>{QByteArray()} << QList<QByteArray>{onePage}
                                   << QStringLiteral("часть 1 из 1 не читается");
    QTest::newRow("frames short of the pages") << QList<QByteArray>{twoPages, onePage} << QList<QByteArray>{twoPages}
                                               << QStringLiteral("листы не сходятся с рамками");
    QTest::newRow("frames left over") << QList<QByteArray>{onePage} << QList<QByteArray>{twoPages}
                                      << QStringLiteral("листы не сходятся с рамками");
    // An unreadable frame piece gets the same message as a wrong number of frame pages; there is
    // no message of its own for it.
    QTest::newRow("a frame that is no PDF") << QList<QByteArray>{onePage} << QList<QByteArray>{QByteArray("%PDF-")}
                                            << QStringLiteral("листы не сходятся с рамками");
}

void SheetFrameTest::joinFailsWithoutHalfADocument()
{
    QFETCH(QList<QByteArray>, parts);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QString, error);
    QString failure;
    QVERIFY(PdfSheetJoiner::join(parts, frames, &failure).isEmpty());
    QVERIFY2(failure.startsWith(QStringLiteral("Не удалось собрать документ для печати")), qPrintable(failure));
    QVERIFY2(failure.contains(error), qPrintable(failure));
}

// Drawing text into the test PDFs needs fonts, and so the GUI application object this macro
// creates.
QTEST_MAIN(SheetFrameTest)
#include "tst_sheetframe.moc"
