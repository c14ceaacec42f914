/*
 * Shows a fixed sequence of instructions and screenshots in a resizable modal window. The
 * constructor makes the frame and the scroll box, fillSteps appends the texts and pictures to the
 * box, and a bold heading is then placed directly on the window. ShowHelpWindow builds the window,
 * calls FormPrepare and runs it.
 */
#include "app/info/APPHelp.h"

#include "app/info/ScrollBox.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace {

// Turns a bare name into a resource path: "HelpToolsMenu" becomes ":/images/HelpToolsMenu.png". A
// name without such a resource loads as a null pixmap, whose height is 0, and addPicture would
// then give its label no height at all.
QString picture(const char *name)
{
    return QStringLiteral(":/images/") + QLatin1String(name) + QStringLiteral(".png");
}

} // namespace

TformHelp::TformHelp() : SecondaryWindow(QStringLiteral("Segoe UI"))
{
    setObjectName(QStringLiteral("formHelp"));
    setWindowTitle(QStringLiteral("Помощь"));
    // Replaces the usual dialog flags with those of an ordinary window, so that the user can
    // minimise and maximise it; the size is not fixed either, unlike in windows that call
    // setFixedClientSize.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    // The scroll box follows the window's edges; the heading stays above it.
    auto *frame = new QVBoxLayout(this);
    // The top margin of 27 pixels keeps a strip free for Label8, which is not in the layout and
    // sits at (8, 8). A larger heading font needs a larger margin, or the scroll box would overlap
    // it.
    frame->setContentsMargins(8, 27, 2, 8);
    sb = new ScrollBox(10, this);
    sb->setObjectName(QStringLiteral("sb"));
    frame->addWidget(sb);
    fillSteps();

    Label8 = new QLabel(QStringLiteral("Настройка Intenet Explorer для просмотра выписок"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setTextFormat(Qt::PlainText);
    QFont bold = Label8->font();
    bold.setBold(true);
    Label8->setFont(bold);
    Label8->move(8, 8);
    // Measured after the bold font is set, since bold text is wider.
    Label8->adjustSize();

    resize(559, 482);
}

// The order of the calls is the order on the screen, as each one adds its item below the last. The
// numbers in the names do not follow it: Image4 belongs to step 2 and comes before Image3, which
// belongs to step 3.
void TformHelp::fillSteps()
{
    Label1 = sb->addText(
        QStringLiteral("Label1"),
        QStringLiteral("Иногда при просмотре выписок из Росреестра в программе появляеется следующее сообщение:"));
    Image1 = sb->addPicture(QStringLiteral("Image1"), picture("HelpSecurityPrompt"));
    Label2 = sb->addText(
        QStringLiteral("Label2"),
        QStringLiteral("Это связано с тем, что при открытии выписки программа обращается к сайту Росреестра для "
                       "подгрузки данных, необходимых для корректного отображения выписки. Для того, чтобы отключить "
                       "данное сообщение, необходимо выполнить несколько несложных настроек."));
    Label3 = sb->addText(
        QStringLiteral("Label3"),
        QStringLiteral("1. Запустите Internet Explorer и перейдите в меню \"Сервис\" -> \"Свойства браузера\""));
    Image2 = sb->addPicture(QStringLiteral("Image2"), picture("HelpToolsMenu"));
    Label4 = sb->addText(QStringLiteral("Label4"),
                         QStringLiteral("2. В окне свойств браузера выберите зону \"Интернет\", и в разделе \"Уровень "
                                        "безопасности для этой зоны\" нажмите кнопку \"Другой...\"."));
    Image4 = sb->addPicture(QStringLiteral("Image4"), picture("HelpSecurityTab"));
    Label5 = sb->addText(
        QStringLiteral("Label5"),
        QStringLiteral("3. В настройках параметров безопасности найдите параметр \"Доступ к источникам данных за "
                       "пределами домена\" и установите переключатель в положение \"Включить\"."));
    Image3 = sb->addPicture(QStringLiteral("Image3"), picture("HelpSecuritySettings"));
    Label6 = sb->addText(QStringLiteral("Label6"), QStringLiteral("4. Сохраните настройки нажав на кнопку \"ОК\"."));
    Label7 = sb->addText(QStringLiteral("Label7"),
                         QStringLiteral("При отсутствии положительного результата, попробуйте выполнить данную "
                                        "настройку для зоны \"Местная интрасеть\" (изображение в пункте 2)."));
}

void TformHelp::FormPrepare() {}

int ShowHelpWindow()
{
    const auto formHelp = std::make_unique<TformHelp>();
    formHelp->FormPrepare();
    return formHelp->exec();
}
