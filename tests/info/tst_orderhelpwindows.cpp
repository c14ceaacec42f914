/*
 * Builds the order form or the help form afresh in each test and compares it with fixed texts,
 * sizes and positions. Children are looked up by object name, so renaming a widget in a form
 * breaks its test. The layout tests show the form and wait until it is exposed, then gather its
 * items with items() and pass them to verifyStacked() for the vertical spacing and to
 * verifySpanTheBox() for the width. The text and picture tests take their rows from _data
 * functions and read a form that is never shown.
 */
#include "app/info/APPHelp.h"
#include "app/info/APPOrder.h"
#include "core/BuildSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

// The order and help windows: their fixed texts, and how their scroll boxes
// stack, wrap and scroll the items.
class OrderHelpWindowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void orderWindowFrame();
    void orderWindowTexts_data();
    void orderWindowTexts();
    void orderTextsScrollInsideTheirBox();
    void helpWindowFrame();
    void helpWindowTexts_data();
    void helpWindowTexts();
    void helpItemsStackInTheOrderOfTheSteps();
    void helpWindowRewrapsWhenResized();
    void screenshotsAreRgbPicturesOfTheirSize_data();
    void screenshotsAreRgbPicturesOfTheirSize();

private:
    static void addOrderTexts();
    static QList<QWidget *> items(const QWidget *form, const QStringList &names);
    static void verifyStacked(const QList<QWidget *> &items, int firstTop);
    static void verifySpanTheBox(const QScrollArea *box, const QList<QWidget *> &items);
};

// The result keeps the order of the names, with a null entry where no widget has the name.
// verifyStacked() reports a null entry, so it belongs before verifySpanTheBox(), which reads the
// items directly.
QList<QWidget *> OrderHelpWindowsTest::items(const QWidget *form, const QStringList &names)
{
    QList<QWidget *> found;
    for (const QString &name : names)
        found << form->findChild<QWidget *>(name);
    return found;
}

// A failed check in here marks the running test as failed but returns from this helper only, so
// the calling test carries on. The same holds for verifySpanTheBox().
void OrderHelpWindowsTest::verifyStacked(const QList<QWidget *> &items, int firstTop)
{
    // Each item keeps 10 pixels above it and none below.
    int top = firstTop;
    for (const QWidget *item : items) {
        QVERIFY(item);
        QCOMPARE(item->y(), top);
        // QRect::bottom() is the last row inside the item, hence the + 1. An item at y 10 with a
        // height of 30 has its bottom at 39, so the next one must start at 39 + 1 + 10 = 50.
        top = item->geometry().bottom() + 1 + 10;
    }
}

void OrderHelpWindowsTest::verifySpanTheBox(const QScrollArea *box, const QList<QWidget *> &items)
{
    // The viewport is what the frame and the scroll bars leave of the box, so the expected width
    // shrinks when the vertical scroll bar appears. The 20 is a margin of 10 on either side: a
    // viewport 334 wide asks for items 314 wide.
    const int width = box->viewport()->width() - 20;
    for (const QWidget *item : items) {
        QCOMPARE(item->x(), 10);
        QCOMPARE(item->width(), width);
        // A text label must be exactly as high as its wrapped text needs at this width, so that no
        // line is cut off and no gap is left. Labels with a picture are left out here.
        if (const auto *label = qobject_cast<const QLabel *>(item); label && label->pixmap().isNull())
            QCOMPARE(label->height(), label->heightForWidth(width));
    }
}

void OrderHelpWindowsTest::orderWindowFrame()
{
    TformOrder form;
    form.FormPrepare();
    QCOMPARE(form.objectName(), QStringLiteral("formOrder"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Заказать выписки из росреестра"));
    QCOMPARE(form.size(), QSize(352, 295));
    // Equal limits mean that the window cannot be resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(form.font().pixelSize(), 11);
    auto *box = form.findChild<QScrollArea *>(QStringLiteral("sb"));
    QVERIFY(box);
    QCOMPARE(box->geometry(), QRect(8, 8, 336, 239));
    auto *ok = form.findChild<QPushButton *>(QStringLiteral("btnOk"));
    QVERIFY(ok);
    QCOMPARE(ok->geometry(), QRect(145, 262, 75, 25));
    QCOMPARE(ok->text(), QStringLiteral("OK")); // Latin letters

    // The box first, then the button; the button holds the focus at the start.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // focusWidget() gives the child that has the focus within the form, so the form need not be
    // the active window.
    QCOMPARE(form.focusWidget(), ok);
    QList<QWidget *> tabStops;
    // The focus chain is a ring that leads back to the form, which ends the loop. It also holds
    // widgets that the Tab key passes over, so just the shown ones whose policy includes
    // Qt::TabFocus are collected.
    for (QWidget *widget = form.nextInFocusChain(); widget != &form; widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&form))
            tabStops << widget;
    }
    QCOMPARE(tabStops, (QList<QWidget *>{box, ok}));
}

// Has to run inside a _data function, because addColumn() and newRow() fill the table of the test
// being prepared. The row names repeat the object names, so a failure shows which label differs.
void OrderHelpWindowsTest::addOrderTexts()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label1")
        << "Label1"
        << QStringLiteral(
               "На все помещения многоквартирного дома можно получить выписки из из единого государственного реестра "
               "прав на недвижимое имущество и сделок с ним (речь, конечно, идет о помещениях, которые уже "
               "зарегистрированы в Росреестре). Если помещений в доме много, то дальнейшая работа с выписками не "
               "удобна, большое количество файлов xml с данными требует автоматической обработки.");
    QTest::newRow("Label2") << "Label2"
                            << QStringLiteral(
                                   "Мы осуществляем указанную обработку и представляем данные в виде списка, удобного "
                                   "для дальнейшей работы в нашей программе Brivena Управление недвижимостью. Также "
                                   "итог может быть представлен в виде файла Microsoft Excel.");
    // The address is taken from the build settings, so the expected text follows the setting and
    // needs no change here.
    QTest::newRow("Label3") << "Label3"
                            << QStringLiteral("Для заказа выписок обращайтесь по электронной почте ")
                                   + BuildSettings::contactEmail();
}

void OrderHelpWindowsTest::orderWindowTexts_data()
{
    addOrderTexts();
}

void OrderHelpWindowsTest::orderWindowTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Neither FormPrepare() nor show() is called: the texts must be in place once the constructor
    // is done.
    TformOrder form;
    auto *label = form.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // Plain text: the e-mail address is no link.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // Without wrapping, a paragraph would run on as one line instead of filling the width of the
    // box.
    QVERIFY(label->wordWrap());
}

void OrderHelpWindowsTest::orderTextsScrollInsideTheirBox()
{
    TformOrder form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *box = form.findChild<QScrollArea *>(QStringLiteral("sb"));
    const QList<QWidget *> labels = items(&form, {"Label1", "Label2", "Label3"});
    verifyStacked(labels, 10);
    verifySpanTheBox(box, labels);

    // Larger letters no longer fit: the texts scroll, the button stays below the box.
    QFont large = form.font();
    // Twice the 11 pixels that orderWindowFrame() expects. Child widgets inherit the form's font
    // unless they set their own, so the labels need more lines, and taller ones.
    large.setPixelSize(22);
    form.setFont(large);
    // The labels are laid out again through later events, so the scroll range is polled instead of
    // read once.
    QTRY_VERIFY2(box->verticalScrollBar()->maximum() > 0, "the text box did not get a scroll range");
    QVERIFY(box->verticalScrollBar()->isVisible());
    verifyStacked(labels, 10);
    // The scroll bar now takes a part of the viewport, and the labels must have been wrapped again
    // to the narrower width.
    verifySpanTheBox(box, labels);
    auto *ok = form.findChild<QPushButton *>(QStringLiteral("btnOk"));
    QCOMPARE(ok->geometry(), QRect(145, 262, 75, 25));
    // The box ends at row 8 + 239 - 1 = 246 and the button starts at 262.
    QVERIFY(ok->y() > box->geometry().bottom());
}

void OrderHelpWindowsTest::helpWindowFrame()
{
    TformHelp form;
    form.FormPrepare();
    QCOMPARE(form.objectName(), QStringLiteral("formHelp"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Помощь"));
    QCOMPARE(form.size(), QSize(559, 482));
    // Differing limits leave the window resizable, which helpWindowRewrapsWhenResized() depends
    // on.
    QVERIFY(form.minimumSize() != form.maximumSize());
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(form.font().family(), QStringLiteral("Segoe UI"));
    QVERIFY(form.findChildren<QPushButton *>().isEmpty());
    auto *heading = form.findChild<QLabel *>(QStringLiteral("Label8"));
    QVERIFY(heading);
    QVERIFY(heading->font().bold());
    QCOMPARE(heading->pos(), QPoint(8, 8));
}

void OrderHelpWindowsTest::helpWindowTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // The heading is the one text outside the scroll box, so the stacking tests leave Label8 out
    // of their lists.
    QTest::newRow("heading") << "Label8" << QStringLiteral("Настройка Intenet Explorer для просмотра выписок");
    QTest::newRow("Label1")
        << "Label1"
        << QStringLiteral("Иногда при просмотре выписок из Росреестра в программе появляеется следующее сообщение:");
    QTest::newRow("Label2")
        << "Label2"
        << QStringLiteral("Это связано с тем, что при открытии выписки программа обращается к сайту Росреестра для "
                          "подгрузки данных, необходимых для корректного отображения выписки. Для того, чтобы "
                          "отключить данное сообщение, необходимо выполнить несколько несложных настроек.");
    QTest::newRow("Label3")
        << "Label3"
        << QStringLiteral("1. Запустите Internet Explorer и перейдите в меню \"Сервис\" -> \"Свойства браузера\"");
    QTest::newRow("Label4") << "Label4"
                            << QStringLiteral("2. В окне свойств браузера выберите зону \"Интернет\", и в разделе "
                                              "\"Уровень безопасности для этой зоны\" нажмите кнопку \"Другой...\".");
    QTest::newRow("Label5") << "Label5"
                            << QStringLiteral(
                                   "3. В настройках параметров безопасности найдите параметр \"Доступ к источникам "
                                   "данных за пределами домена\" и установите переключатель в положение \"Включить\".");
    QTest::newRow("Label6") << "Label6" << QStringLiteral("4. Сохраните настройки нажав на кнопку \"ОК\".");
    QTest::newRow("Label7") << "Label7"
                            << QStringLiteral("При отсутствии положительного результата, попробуйте выполнить данную "
                                              "настройку для зоны \"Местная интрасеть\" (изображение в пункте 2).");
}

void OrderHelpWindowsTest::helpWindowTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    TformHelp form;
    auto *label = form.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
}

void OrderHelpWindowsTest::helpItemsStackInTheOrderOfTheSteps()
{
    TformHelp form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The order from top to bottom. Image4 comes before Image3, so the list cannot be built by
    // sorting the object names by number.
    const QStringList order{"Label1", "Image1", "Label2", "Label3", "Image2", "Label4",
                            "Image4", "Label5", "Image3", "Label6", "Label7"};
    const QList<QWidget *> steps = items(&form, order);
    verifyStacked(steps, 10);
    auto *box = form.findChild<QScrollArea *>(QStringLiteral("sb"));
    verifySpanTheBox(box, steps);
    // The content ends 10 pixels below the last item and scrolls.
    QCOMPARE(box->widget()->height(), steps.last()->geometry().bottom() + 1 + 10);
    QVERIFY(box->verticalScrollBar()->maximum() > 0);
    QVERIFY(steps[order.indexOf("Image4")]->y() < steps[order.indexOf("Image3")]->y());
}

void OrderHelpWindowsTest::helpWindowRewrapsWhenResized()
{
    TformHelp form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *box = form.findChild<QScrollArea *>(QStringLiteral("sb"));
    auto *paragraph = form.findChild<QLabel *>(QStringLiteral("Label2"));
    auto *heading = form.findChild<QLabel *>(QStringLiteral("Label8"));
    const QList<QWidget *> steps = items(&form, {"Label1", "Image1", "Label2", "Label3", "Image2", "Label4", "Image4",
                                                 "Label5", "Image3", "Label6", "Label7"});
    // At the starting size of 559 x 482 the box is 559 - 10 = 549 wide and 482 - 35 = 447 high.
    // The loop below expects the same differences after each resize, for example 370 x 365 in a
    // window of 380 x 400.
    QCOMPARE(box->geometry(), QRect(8, 27, 549, 447));
    // Taken before the first resize, since both later heights are compared with it.
    const int designHeight = paragraph->height();

    // One size is narrower than the start and one is wider. resize() keeps to the form's minimum
    // size, so a minimum above 380 x 400 would make the first round fail.
    for (const QSize size : {QSize(380, 400), QSize(900, 640)}) {
        form.resize(size);
        // The box follows all four edges; the heading stays in the corner.
        QTRY_COMPARE(box->geometry(), QRect(8, 27, size.width() - 10, size.height() - 35));
        // The items inside may be laid out later than the box itself. Waiting for the paragraph's
        // width keeps the direct comparisons below from reading old positions.
        QTRY_COMPARE(paragraph->width(), box->viewport()->width() - 20);
        QCOMPARE(heading->pos(), QPoint(8, 8));
        verifyStacked(steps, 10);
        verifySpanTheBox(box, steps);
        for (const char *name : {"Image1", "Image2", "Image3", "Image4"}) {
            auto *picture = form.findChild<QLabel *>(QLatin1String(name));
            QCOMPARE(picture->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            // The label is stretched to the width of the box, but the picture in it stays centred
            // and the label's height stays that of the unscaled pixmap.
            QCOMPARE(picture->height(), picture->pixmap().height());
        }
        // A narrower window breaks the paragraph into more lines and a wider one into fewer. The
        // comparisons are strict, so the number of lines has to change at both sizes.
        if (size.width() < 559)
            QVERIFY(paragraph->height() > designHeight);
        else
            QVERIFY(paragraph->height() < designHeight);
    }
}

void OrderHelpWindowsTest::screenshotsAreRgbPicturesOfTheirSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("step 0: the prompt") << "Image1" << QSize(355, 158);
    QTest::newRow("step 1: the tools menu") << "Image2" << QSize(472, 538);
    QTest::newRow("step 2: the security tab") << "Image4" << QSize(464, 585);
    QTest::newRow("step 3: the zone's settings") << "Image3" << QSize(427, 485);
}

void OrderHelpWindowsTest::screenshotsAreRgbPicturesOfTheirSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    TformHelp form;
    // The size is read from the pixmap and not from the label, whose width depends on the box.
    const QImage picture = form.findChild<QLabel *>(name)->pixmap().toImage();
    QCOMPARE(picture.size(), size);
    QVERIFY(!picture.hasAlphaChannel());
}

// QTEST_MAIN creates the QApplication that widgets need. The .moc include after it supplies the
// meta-object code of a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(OrderHelpWindowsTest)
#include "tst_orderhelpwindows.moc"
