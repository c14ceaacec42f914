#include "OpenedUrls.h"
#include "ModalAnswerer.h"

#include "app/info/APPAbout.h"
#include "core/BuildSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

// The About window: its controls, its texts, its clicks and how it closes.
class AboutWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void frameIsAFixedDialog();
    void controlsStandWhereDesigned_data();
    void controlsStandWhereDesigned();
    void prepareFillsNameVersionAndCopyright();
    void webLabelShowsTheMakersHost();
    void emblemIsFourQuartersWithAlpha();
    void clicks_data();
    void clicks();
    void closing_data();
    void closing();

private:
    // Finds a child by object name and type together; a child of another type gives null even if
    // the name fits.
    template<class T> T *control(const char *name) const { return form->findChild<T *>(QLatin1String(name)); }

    std::unique_ptr<TformAbout> form;
    std::unique_ptr<OpenedUrls> opened;
};

void AboutWindowTest::init()
{
    form = std::make_unique<TformAbout>();
    opened = std::make_unique<OpenedUrls>();
}

void AboutWindowTest::cleanup()
{
    opened.reset();
    form.reset();
}

void AboutWindowTest::frameIsAFixedDialog()
{
    QCOMPARE(form->objectName(), QStringLiteral("formAbout"));
    QCOMPARE(form->windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(form->size(), QSize(359, 129));
    // Equal limits are what make the window fixed: no size but the present one is left to it.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->parentWidget(), nullptr);
    QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
    // pixelSize() is -1 for a font set in points, so this also requires the size to be given in
    // pixels.
    QCOMPARE(form->font().pixelSize(), 11);
}

void AboutWindowTest::controlsStandWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // an empty size: sized to its text
    QTest::newRow("emblem") << "img" << QRect(16, 8, 32, 32);
    QTest::newRow("name") << "lblProgram" << QRect(62, 8, 0, 0);
    QTest::newRow("version") << "lblVers" << QRect(62, 27, 0, 0);
    QTest::newRow("copyright") << "lblAuthor" << QRect(62, 46, 0, 0);
    QTest::newRow("web site") << "lblWeb" << QRect(62, 65, 0, 0);
    QTest::newRow("OK") << "btnOk" << QRect(143, 96, 73, 25);
}

void AboutWindowTest::controlsStandWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // The labels get their texts here, and the text decides the size hint that is compared below.
    form->FormPrepare();
    auto *widget = form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->pos(), geometry.topLeft());
    // QRect(62, 8, 0, 0) is empty yet keeps its corner, so the position is checked for every row
    // and only the size follows the hint. The emblem and the button have fixed sizes.
    if (geometry.isEmpty())
        QCOMPARE(widget->size(), widget->sizeHint());
    else
        QCOMPARE(widget->size(), geometry.size());
}

void AboutWindowTest::prepareFillsNameVersionAndCopyright()
{
    // The test program carries the same version block as the program itself.
    form->FormPrepare();
    auto *name = control<QLabel>("lblProgram");
    QCOMPARE(name->text(), QStringLiteral("Norvalis"));
    QVERIFY(name->font().bold());
    // The two literals are joined at compile time, so the macro has to expand to a string literal.
    QCOMPARE(control<QLabel>("lblVers")->text(), QStringLiteral("Версия: " NORVALIS_EXPECTED_FILE_VERSION));
    QCOMPARE(control<QLabel>("lblAuthor")->text(), BuildSettings::copyrightLine());
    // Without this, two empty strings would pass the comparison above.
    QVERIFY(!control<QLabel>("lblAuthor")->text().isEmpty());
}

void AboutWindowTest::webLabelShowsTheMakersHost()
{
    auto *web = control<QLabel>("lblWeb");
    QCOMPARE(web->text(), BuildSettings::makerSite().host());
    QVERIFY(!web->text().isEmpty());
    QCOMPARE(web->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!web->font().underline());
    QCOMPARE(web->cursor().shape(), Qt::PointingHandCursor);
}

void AboutWindowTest::emblemIsFourQuartersWithAlpha()
{
    const QImage emblem = control<QLabel>("img")->pixmap().toImage();
    QCOMPARE(emblem.size(), QSize(32, 32));
    QVERIFY(emblem.hasAlphaChannel());
    // Names the colour of one pixel by margins between its channels, so that shading does not
    // matter. For example (40, 90, 200) is blue: 200 exceeds 40 + 60 and 90 + 30. (200, 200, 200)
    // fails both margins and, with lightness 200, is light grey.
    const auto dominant = [&emblem](int x, int y) {
        const QColor c = emblem.pixelColor(x, y);
        if (c.blue() > c.red() + 60 && c.blue() > c.green() + 30)
            return QStringLiteral("blue");
        if (c.green() > c.red() + 60 && c.green() > c.blue() + 60)
            return QStringLiteral("green");
        return c.lightness() > 180 ? QStringLiteral("light grey") : QStringLiteral("other");
    };
    // The points are the middles of the four 16 by 16 quarters, away from their edges.
    QCOMPARE(dominant(8, 8), QStringLiteral("blue"));
    QCOMPARE(dominant(24, 8), QStringLiteral("light grey"));
    QCOMPARE(dominant(8, 24), QStringLiteral("light grey"));
    QCOMPARE(dominant(24, 24), QStringLiteral("green"));
}

void AboutWindowTest::clicks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QUrl>>("expected");
    QTest::newRow("web site label") << "lblWeb" << QList<QUrl>{BuildSettings::makerSite()};
    QTest::newRow("emblem") << "img" << QList<QUrl>();
    QTest::newRow("version label") << "lblVers" << QList<QUrl>();
}

void AboutWindowTest::clicks()
{
    QFETCH(QString, name);
    QFETCH(QList<QUrl>, expected);
    form->FormPrepare();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(form->findChild<QWidget *>(name), Qt::LeftButton);
    QCOMPARE(opened->urls(), expected);
    // A click on a label must leave the window open, whether or not it opened an address.
    QVERIFY(form->isVisible());
}

void AboutWindowTest::closing_data()
{
    QTest::addColumn<bool>("byOk");
    QTest::addColumn<int>("result");
    // A column accepts only values of its exact type, hence the casts from the enum to int.
    QTest::newRow("OK") << true << int(QDialog::Accepted);
    QTest::newRow("title bar") << false << int(QDialog::Rejected);
}

void AboutWindowTest::closing()
{
    QFETCH(bool, byOk);
    QFETCH(int, result);
    form.reset();
    QString focused;
    // Set up before the call, since ShowAboutWindow() comes back only with the result of the
    // closed window. The focus is read before the click, which would otherwise move or end it.
    answerNextModal(this, [&](QWidget *window) {
        if (QWidget *widget = window->focusWidget())
            focused = widget->objectName();
        if (byOk)
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        else
            window->close();
    });
    QCOMPARE(ShowAboutWindow(), result);
    QCOMPARE(focused, QStringLiteral("btnOk"));
}

QTEST_MAIN(AboutWindowTest)
#include "tst_aboutwindow.moc"
