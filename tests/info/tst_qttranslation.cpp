#include "GuiTestMain.h"
#include "app/Application.h"

#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <memory>

// Qt's own texts (message box buttons, the line edits' context menu) in
// Russian: the application object loads Qt's Russian catalogue at start.
class QtTranslationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void messageBoxButtons_data();
    void messageBoxButtons();
    void lineEditContextMenu();
    void numbersTheRussianWay();

private:
    static QString caption(QString text);
};

void QtTranslationTest::initTestCase()
{
    if (!QFileInfo::exists(Application::qtTranslationFile()))
        QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
}

// A caption as shown: without the mnemonic's ampersand and the shortcut.
QString QtTranslationTest::caption(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    return text.remove(QLatin1Char('&'));
}

void QtTranslationTest::messageBoxButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "Да";
    QTest::newRow("No") << int(QMessageBox::No) << "Нет";
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "Отмена";
}

void QtTranslationTest::messageBoxButtons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Norvalis"), QStringLiteral("Продолжить?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QAbstractButton *shown = box.button(QMessageBox::StandardButton(button));
    QVERIFY(shown);
    QCOMPARE(caption(shown->text()), text);
}

void QtTranslationTest::lineEditContextMenu()
{
    QLineEdit edit(QStringLiteral("текст"));
    edit.selectAll();
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList captions;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            captions << caption(action->text());
    }
    QCOMPARE(captions, (QStringList{"Отменить действие", "Повторить действие", "Вырезать", "Копировать", "Вставить",
                                    "Удалить", "Выделить всё"}));
}

// The suite runs under C.UTF-8: sizes in the list and lengths in the page
// setup are still written the Russian way.
void QtTranslationTest::numbersTheRussianWay()
{
    QCOMPARE(QLocale().toString(qint64(1865)), QStringLiteral("1\u00A0865"));
    QDoubleSpinBox margin;
    margin.setDecimals(2);
    margin.setValue(3.53);
    QCOMPARE(margin.text(), QStringLiteral("3,53"));
    QCOMPARE(QLocale().toString(QDate(2026, 12, 16), QLocale::ShortFormat), QStringLiteral("16.12.2026"));
}

NORVALIS_GUI_TEST_MAIN_OF(QtTranslationTest, Application)
#include "tst_qttranslation.moc"
